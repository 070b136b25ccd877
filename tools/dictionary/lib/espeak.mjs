// SPDX-License-Identifier: MIT
// British IPA from espeak-ng's Received Pronunciation voice, run as a program
// (it is GPL; nothing of it is linked into ours). Words go in as one sentence
// per line, so each answers with exactly one line of phonemes.

import { spawn } from "node:child_process";

function runEspeak(program, voice, words) {
  return new Promise((resolve, reject) => {
    const child = spawn(program, ["-q", "--ipa", "-v", voice], { stdio: ["pipe", "pipe", "inherit"] });
    const chunks = [];
    child.stdout.on("data", (chunk) => chunks.push(chunk));
    child.on("error", reject);
    child.on("close", (status) => {
      if (status !== 0) reject(new Error(`${program} exited with ${status}`));
      else resolve(Buffer.concat(chunks).toString("utf8").split("\n").filter((line) => line.trim() !== ""));
    });
    child.stdin.end(words.map((word) => `${word}.\n`).join(""));
  });
}

// Phonemes of `words` in order. A batch whose line count does not match (a
// word read as two sentences) is halved until it does; a single word that
// still splits keeps all its lines joined.
async function phonemizeBatch(program, voice, words) {
  const lines = await runEspeak(program, voice, words);
  if (lines.length === words.length) return lines;
  if (words.length === 1) return [lines.join(" ")];
  const half = Math.ceil(words.length / 2);
  return [
    ...(await phonemizeBatch(program, voice, words.slice(0, half))),
    ...(await phonemizeBatch(program, voice, words.slice(half))),
  ];
}

// All of `words`, in batches small enough that a mismatch is cheap to
// redo, run by `jobs` espeak-ng processes at a time.
export async function phonemize(words, { program = "espeak-ng", voice = "en-gb-x-rp", jobs = 2, batchSize = 2000 } = {}) {
  const batches = [];
  for (let start = 0; start < words.length; start += batchSize) batches.push(words.slice(start, start + batchSize));
  const results = new Array(batches.length);
  let next = 0;
  const worker = async () => {
    while (next < batches.length) {
      const mine = next++;
      results[mine] = await phonemizeBatch(program, voice, batches[mine]);
    }
  };
  await Promise.all(Array.from({ length: Math.max(1, jobs) }, worker));
  return results.flat();
}
