'use strict';
// The converter's texts for files it cannot read or write and for pictures
// named as their own output, word for word as corvalen-convert gives them.

const cannotOpenFile = (path) => `Cannot open file ${path}`;
const cannotCreateFile = (path) => `Cannot create file ${path}`;
const streamWriteError = 'Stream write error';
const streamReadError = 'Stream read error';

const outputIsThePicture = (target) => `the output ${target} is this picture itself; nothing written`;
const outputIsAnotherPicture = (target, picture) =>
  `the output ${target} is the picture ${picture}, also to be converted; nothing written`;

const standardInputOnce = 'standard input (-) can be read once';
const standardInputInDirectory =
  'standard input (-) has no name to write under in -d DIR; use -o FILE, or neither for standard output';

module.exports = {
  cannotOpenFile, cannotCreateFile, streamReadError, streamWriteError, outputIsThePicture, outputIsAnotherPicture, standardInputOnce,
  standardInputInDirectory,
};
