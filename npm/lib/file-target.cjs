'use strict';
// The file convertFile writes, reached as the converter reaches it: links
// are followed to the file they name; a regular file, or none yet, is
// replaced by a finished one, written whole under a temporary name beside it
// and renamed over it; anything else (a device, a pipe) is written into
// straight, and a folder, which cannot be opened for writing, is refused.
// Whatever fails, the target is left as it was and no temporary file stays.
const fs = require('node:fs');
const path = require('node:path');
const { CorvalenError } = require('./errors.cjs');
const messages = require('./messages.cjs');

// As many links as the kernel itself follows.
const mostLinks = 40;
let temporaryCount = 0;

function followLinks(target) {
  let current = target;
  for (let hops = 0; hops < mostLinks; ++hops) {
    let link;
    try {
      link = fs.readlinkSync(current);
    } catch {
      break;
    }
    // Not path.join: "folder/../x" is not "x" when folder is itself a link.
    current = path.isAbsolute(link) ? link : `${path.dirname(current)}/${link}`;
  }
  return current;
}

function kindOf(file) {
  try {
    return fs.statSync(file).isFile() ? 'regular' : 'other';
  } catch {
    return 'missing';
  }
}

function openOrRefuse(file, flags, shown) {
  try {
    return fs.openSync(file, flags, 0o666);
  } catch {
    throw new CorvalenError('cannotCreate', messages.cannotCreateFile(shown));
  }
}

function writeError() {
  return new CorvalenError('writeError', messages.streamWriteError);
}

function straight(file, shown) {
  const fd = openOrRefuse(file, fs.constants.O_WRONLY, shown);
  const finish = () => {
    try {
      fs.closeSync(fd);
    } catch {
      throw writeError();
    }
  };
  return { fd, finish, discard: () => fs.closeSync(fd) };
}

function replacement(file, exists, shown) {
  // An existing target must take writing, as a plain create-or-truncate would need.
  if (exists) fs.closeSync(openOrRefuse(file, fs.constants.O_WRONLY, shown));
  const temporary = path.join(path.dirname(file), `.${path.basename(file)}.${process.pid}.${temporaryCount++}.tmp`);
  const fd = openOrRefuse(temporary, 'wx', shown);
  const discard = () => {
    fs.closeSync(fd);
    fs.rmSync(temporary, { force: true });
  };
  const finish = () => {
    try {
      fs.closeSync(fd);
      fs.renameSync(temporary, file);
    } catch {
      fs.rmSync(temporary, { force: true });
      throw writeError();
    }
  };
  return { fd, finish, discard };
}

// {fd, finish(), discard()}: fd takes the HTML; finish() once it is whole,
// discard() after a failure. Throws CorvalenError 'cannotCreate' when the
// target cannot be written.
function openFileTarget(target) {
  const file = followLinks(target);
  const kind = kindOf(file);
  return kind === 'other' ? straight(file, target) : replacement(file, kind === 'regular', target);
}

module.exports = { openFileTarget };
