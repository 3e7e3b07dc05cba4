// As an ES module in Node the loader still names __dirname, which only
// CommonJS has; it is used for finding the .wasm, which callers hand over.
var __dirname = '';
