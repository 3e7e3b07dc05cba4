// Answers the page's questions of the converter's rules (rules.js) from a
// module of its own. It runs in a worker because the page's content policy
// lets only workers run the module's generated glue, and so that the page's
// thread never waits for the module.
import { loaded } from "./converter.js";

self.onmessage = async ({ data: { id, call, args } }) => {
  try {
    const module = await loaded();
    self.postMessage({ id, answer: module[call](...args) });
  } catch {
    self.postMessage({ id, failed: true });
  }
};
