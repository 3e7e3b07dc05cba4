'use strict';
// corvalen-convert's pictures, so many at once: those writing one file run
// one after another in the order given, so that the last one wins as in a
// loop; all others run side by side.
const path = require('node:path');

function groupsBySameTarget(jobs) {
  const groups = new Map();
  for (const job of jobs) {
    const target = job.target === '-' ? job.target : path.normalize(job.target);
    if (!groups.has(target)) groups.set(target, []);
    groups.get(target).push(job);
  }
  return [...groups.values()];
}

// Runs runJob(job) for every job, at most `at once` at a time; resolves to
// the number that failed (runJob resolves to whether its job succeeded).
async function runJobs(jobs, atOnce, runJob) {
  const groups = groupsBySameTarget(jobs);
  let next = 0;
  let failures = 0;
  const work = async () => {
    for (let g = next++; g < groups.length; g = next++) {
      for (const job of groups[g]) if (!(await runJob(job))) failures += 1;
    }
  };
  const workers = Math.min(atOnce, groups.length);
  await Promise.all(Array.from({ length: workers }, work));
  return failures;
}

module.exports = { runJobs };
