'use strict';
// The files a mail's template names, read from disk for convertMail's
// baseDir as the converter reads those beside its template: a relative name
// from the folder, an absolute one (a file: URL's) as it is. A file that is
// not there is not handed over, and the mail says "no such file"; one that
// is there but cannot be read is handed over as the converter's message.
const fs = require('node:fs/promises');
const { cannotOpenFile, streamReadError } = require('./messages.cjs');

const slash = 0x2F;

// folder/name as the converter joins them: one slash between.
function joined(folder, name) {
  if (name[0] === slash) return name;
  return Buffer.concat([Buffer.from(folder.endsWith('/') ? folder : `${folder}/`), name]);
}

// The file's bytes, or the message saying why they cannot be read.
async function contentOf(file) {
  let handle;
  try {
    handle = await fs.open(file, 'r');
  } catch {
    return cannotOpenFile(file.toString());
  }
  try {
    // A folder opens, but is no picture file.
    if ((await handle.stat()).isDirectory()) return cannotOpenFile(file.toString());
    return await handle.readFile();
  } catch {
    return streamReadError;
  } finally {
    await handle.close();
  }
}

async function entryOf(folder, name) {
  const file = joined(folder, Buffer.from(name.buffer, name.byteOffset, name.byteLength));
  try {
    await fs.stat(file);
  } catch {
    return undefined;
  }
  return [name, await contentOf(file)];
}

// [name, bytes or message] for each name (the module's mailSources: the
// names' bytes) found from folder.
async function filesFromFolder(folder, names) {
  const entries = await Promise.all(names.map((name) => entryOf(folder, name)));
  return entries.filter((entry) => entry !== undefined);
}

module.exports = { filesFromFolder, joined };
