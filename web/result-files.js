// The files in the origin's private file system that hold this page's tables
// (the worker writes them: html-store.js). Each open page has a folder of its
// own, held by a lock of the same name for as long as the page is open, so
// that a page removes the folders of pages since closed and never those of a
// page still open in another tab.
const prefix = "corvalen-tables-";

export class ResultFiles {
  #folder; // a promise of this page's folder's name, null without a file system
  #count = 0;

  constructor() {
    this.#folder = claimFolder();
  }

  // Where the next conversion may write its table, { folder, name }, or null.
  async next() {
    const folder = await this.#folder;
    return folder && { folder, name: `${++this.#count}.html` };
  }

  // Removes the files of conversions before the latest one, but the one
  // named keep (the table on show). A file a worker still holds open stays,
  // to go on a later call.
  async removeEarlier(keep) {
    const folder = await this.#folder;
    if (!folder) return;
    const latest = `${this.#count}.html`;
    try {
      const files = await (await navigator.storage.getDirectory()).getDirectoryHandle(folder);
      for (const name of await namesIn(files)) {
        if (name !== keep && name !== latest) await files.removeEntry(name).catch(() => {});
      }
    } catch {
      // The folder is gone: nothing to remove.
    }
  }

  // The page is going away for good: its tables with it, if the browser lets
  // the removal finish; otherwise the next page to open removes them.
  async removeAll() {
    const folder = await this.#folder;
    if (folder) (await navigator.storage.getDirectory()).removeEntry(folder, { recursive: true }).catch(() => {});
  }
}

async function claimFolder() {
  if (!navigator.storage?.getDirectory || !navigator.locks || !globalThis.crypto?.randomUUID) return null;
  try {
    const root = await navigator.storage.getDirectory();
    const folder = prefix + crypto.randomUUID();
    await new Promise((claimed) => {
      navigator.locks.request(folder, () => {
        claimed();
        return new Promise(() => {}); // held until the page closes
      });
    });
    await root.getDirectoryHandle(folder, { create: true });
    removeClosedPagesFolders(root, folder);
    return folder;
  } catch {
    return null;
  }
}

async function removeClosedPagesFolders(root, own) {
  try {
    for (const name of await namesIn(root)) {
      if (!name.startsWith(prefix) || name === own) continue;
      await navigator.locks.request(name, { ifAvailable: true }, async (lock) => {
        if (lock) await root.removeEntry(name, { recursive: true }).catch(() => {});
      });
    }
  } catch {
    // Left for the next page to open.
  }
}

// A folder's names, read whole before anything in it is removed.
async function namesIn(folder) {
  const names = [];
  for await (const name of folder.keys()) names.push(name);
  return names;
}
