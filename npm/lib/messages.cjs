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

const outputIsTheTemplate = (target) => `the output ${target} is the mail's template itself; nothing written`;
const outputIsAPictureOfTheMail = (target, picture) =>
  `the output ${target} is the picture ${picture} that the template shows; nothing written`;

const standardInputOnce = 'standard input (-) can be read once';
const standardInputInDirectory =
  'standard input (-) has no name to write under in -d DIR; use -o FILE, or neither for standard output';
const emptyMailName = '--mail TEMPLATE needs a name';
const mailTakesNoPicture = '--mail takes no PICTURE: the pictures are those its template shows';

module.exports = {
  cannotOpenFile, cannotCreateFile, streamReadError, streamWriteError, outputIsThePicture, outputIsAnotherPicture, standardInputOnce,
  standardInputInDirectory, outputIsTheTemplate, outputIsAPictureOfTheMail, emptyMailName, mailTakesNoPicture,
};
