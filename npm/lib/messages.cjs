'use strict';
// The converter's texts for files it cannot read or write and for pictures
// named as their own output, word for word as corvalen-convert gives them.

const cannotOpenFile = (path) => `Cannot open file ${path}`;
const cannotCreateFile = (path) => `Cannot create file ${path}`;
const streamWriteError = 'Stream write error';

const outputIsThePicture = (target) => `the output ${target} is this picture itself; nothing written`;
const outputIsAnotherPicture = (target, picture) =>
  `the output ${target} is the picture ${picture}, also to be converted; nothing written`;

module.exports = { cannotOpenFile, cannotCreateFile, streamWriteError, outputIsThePicture, outputIsAnotherPicture };
