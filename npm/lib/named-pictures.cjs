'use strict';
// The pictures named on corvalen-convert's command line, by device and
// inode, links followed: the converter never writes over one of them, under
// whatever name the output reaches it, standard output included.
const fs = require('node:fs');
const { CorvalenError } = require('./errors.cjs');
const messages = require('./messages.cjs');

const standardOutput = '-';
const standardInput = '-';

// The file's device and inode as one key, or undefined for none or not a regular file.
function fileKey(stat) {
  return stat?.isFile() ? `${stat.dev}:${stat.ino}` : undefined;
}

function keyOf(stat) {
  try {
    return fileKey(stat());
  } catch {
    return undefined;
  }
}

const keyOfPath = (file) => keyOf(() => fs.statSync(file, { bigint: true }));
// Standard input's file for "-", which a shell may have redirected from a picture.
const keyOfPicture = (picture) =>
  (picture === standardInput ? keyOf(() => fs.fstatSync(0, { bigint: true })) : keyOfPath(picture));
const keyOfTarget = (target) =>
  (target === standardOutput ? keyOf(() => fs.fstatSync(1, { bigint: true })) : keyOfPath(target));

class NamedPictures {
  constructor(pictures) {
    this.pictureOfKey = new Map();
    for (const picture of pictures) {
      const key = keyOfPicture(picture);
      if (key !== undefined && !this.pictureOfKey.has(key)) this.pictureOfKey.set(key, picture);
    }
  }

  // Throws CorvalenError 'cannotCreate' when target is one of the pictures.
  refuseAsTarget(picture, target) {
    const key = keyOfTarget(target);
    const found = key === undefined ? undefined : this.pictureOfKey.get(key);
    if (found === undefined) return;
    const shown = target === standardOutput ? '(standard output)' : target;
    const message = keyOfPicture(picture) === key
      ? messages.outputIsThePicture(shown)
      : messages.outputIsAnotherPicture(shown, found);
    throw new CorvalenError('cannotCreate', message);
  }
}

module.exports = { NamedPictures, standardInput, keyOfPath, keyOfPicture, keyOfTarget };
