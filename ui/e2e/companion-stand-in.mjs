#!/usr/bin/env node
// SPDX-License-Identifier: MIT
// Stands in for the system-translation companion in the page's end-to-end
// tests: reads the request from standard input and answers "<target>·<text>"
// on standard output, without a newline, as the companion protocol wants.
let input = "";
process.stdin.setEncoding("utf8");
process.stdin.on("data", (chunk) => (input += chunk));
process.stdin.on("end", () => {
  let request;
  try {
    request = JSON.parse(input);
  } catch {
    process.exit(2);
  }
  if (typeof request?.text !== "string" || typeof request?.target !== "string") process.exit(2);
  process.stdout.write(`${request.target}·${request.text}`);
});
