// The files the user chose for a mail: which is the template, and which file
// each picture the template names is. A folder's files are found by their
// path from the template's folder, as the template writes it; files chosen
// one by one by their name alone, the last part of the template's path.
const names = new TextDecoder();

const isTemplateName = (name) => /\.html?$/i.test(name);

// A chosen file's path: within its folder when a folder was chosen, else its name.
export const pathOf = (file) => file.webkitRelativePath || file.name;

const depth = (path) => path.split("/").length;

// The templates (.html, .htm) among the files, the shallowest first, then by path.
export function templatesAmong(files) {
  const byPath = (a, b) => (pathOf(a) < pathOf(b) ? -1 : pathOf(a) > pathOf(b) ? 1 : 0);
  return files.filter((file) => isTemplateName(file.name))
    .sort((a, b) => depth(pathOf(a)) - depth(pathOf(b)) || byPath(a, b));
}

// The path a relative name reaches from the folder ("a", "../b/c.png" ->
// "b/c.png"), or null for a name that leaves the chosen folder or is absolute.
function reached(folder, name) {
  if (name.startsWith("/") || /^[A-Za-z]:/.test(name)) return null;
  const parts = folder === "" ? [] : folder.split("/");
  for (const part of name.split("/")) {
    if (part === "" || part === ".") continue;
    if (part !== "..") parts.push(part);
    else if (parts.pop() === undefined) return null;
  }
  return parts.join("/");
}

// "pictures/logo.png", "C:\\pictures\\logo.png" -> "logo.png".
const lastPart = (name) => name.split(/[/\\]/).pop();

// For each name the template gives (mailSources' bytes), the chosen file it
// names: { found: [[name, File]], missing: [the name as text] }.
export function filesNamed(sources, files, template) {
  const byFolder = template.webkitRelativePath !== "";
  const folder = pathOf(template).split("/").slice(0, -1).join("/");
  const chosen = new Map(files.filter((file) => file !== template).map((file) => [pathOf(file), file]));
  const found = [];
  const missing = [];
  for (const source of sources) {
    const name = names.decode(source);
    const file = chosen.get(byFolder ? reached(folder, name) : lastPart(name));
    if (file) found.push([source, file]);
    else missing.push(name);
  }
  return { found, missing };
}

// [[name, bytes]] as the module takes them; a file the browser cannot read
// goes as the converter's message for it.
export function readFiles(found) {
  return Promise.all(found.map(async ([name, file]) => {
    try {
      return [name, new Uint8Array(await file.arrayBuffer())];
    } catch {
      return [name, "Stream read error"];
    }
  }));
}
