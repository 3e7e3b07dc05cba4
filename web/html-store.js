// Where the worker puts a table's HTML as the module hands it over, piece by
// piece, so that a table of hundreds of megabytes never sits anywhere whole:
//   const store = await openHtmlStore(place);  // place: { folder, name } or null
//   store.add(piece);      // a view valid only during the call; false: the store failed
//   store.failed;          // true when a piece could not be kept anywhere
//   const html = await store.finish();          // a Blob
//   store.abandon();       // instead of finish(), when the conversion failed
// With a place, the pieces go into that file of the origin's private file
// system, written straight from the module's memory: making Blobs of the
// pieces costs the browser a copy and a hand-over of every byte to another
// process, which for a photo's 234 MB table took longer than converting it.
// Without a place, or when the browser has no such file system or the file
// cannot be written (the origin's quota, say), the pieces go into Blobs.

// Pieces gathered before they become one Blob: each piece is copied once,
// into this buffer, which is reused.
const heldBytes = 16 * 1024 * 1024;

class BlobStore {
  #blobs = [];
  #buffer = new Uint8Array(heldBytes);
  #held = 0;

  failed = false;

  add(piece) {
    if (this.#held + piece.length > this.#buffer.length) this.#fold();
    if (piece.length > this.#buffer.length) this.#blobs.push(new Blob([piece.slice()]));
    else {
      this.#buffer.set(piece, this.#held);
      this.#held += piece.length;
    }
    return true;
  }

  async finish() {
    this.#fold();
    return new Blob(this.#blobs, { type: "text/html" });
  }

  abandon() {
    this.#blobs = [];
    this.#held = 0;
  }

  #fold() {
    if (this.#held === 0) return;
    this.#blobs.push(new Blob([this.#buffer.subarray(0, this.#held)]));
    this.#held = 0;
  }
}

class FileStore {
  #handle;
  #file;
  #written = 0;
  #fallback = null; // the Blobs that took over from the file
  failed = false;

  constructor(file, handle) {
    this.#file = file;
    this.#handle = handle;
  }

  add(piece) {
    if (this.#fallback) return this.#fallback.add(piece);
    if (this.failed) return false;
    let wrote = 0;
    try {
      wrote = this.#handle.write(piece, { at: this.#written });
    } catch {
      // Below: the pieces so far move into Blobs.
    }
    if (wrote === piece.length) {
      this.#written += wrote;
      return true;
    }
    try {
      this.#fallback = this.#intoBlobs();
    } catch {
      this.failed = true;
      this.abandon();
      return false;
    }
    return this.#fallback.add(piece);
  }

  async finish() {
    if (this.#fallback) return this.#fallback.finish();
    this.#handle.close();
    const file = await this.#file.getFile();
    // The file's own type would be the one its name suggests, or none.
    return new Blob([file], { type: "text/html" });
  }

  // Lets go of the file when the conversion failed: the page removes it.
  abandon() {
    try {
      this.#handle.close();
    } catch {
      // Closed already.
    }
  }

  // What the file holds, read back into Blobs, and the file emptied.
  #intoBlobs() {
    const blobs = new BlobStore();
    const buffer = new Uint8Array(heldBytes);
    for (let at = 0; at < this.#written;) {
      const read = this.#handle.read(buffer.subarray(0, Math.min(heldBytes, this.#written - at)), { at });
      if (read <= 0) throw new Error("the file ends before what was written to it");
      blobs.add(buffer.subarray(0, read));
      at += read;
    }
    this.#handle.truncate(0);
    this.#handle.close();
    return blobs;
  }
}

async function openFile({ folder, name }) {
  const root = await navigator.storage.getDirectory();
  const file = await (await root.getDirectoryHandle(folder, { create: true })).getFileHandle(name, { create: true });
  const handle = await file.createSyncAccessHandle();
  handle.truncate(0);
  return new FileStore(file, handle);
}

export async function openHtmlStore(place) {
  if (place && globalThis.FileSystemFileHandle?.prototype.createSyncAccessHandle) {
    try {
      return await openFile(place);
    } catch {
      // No private file system here (a private window, a storage setting).
    }
  }
  return new BlobStore();
}
