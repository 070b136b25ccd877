// SPDX-License-Identifier: MIT
// A mail relay on loopback that accepts every message and keeps it: enough
// SMTP for a client that sends one message per connection without TLS.
import { once } from "node:events";
import { createServer } from "node:net";

export async function startSmtpSink() {
  const messages = [];
  const server = createServer((socket) => {
    socket.setEncoding("utf8");
    let buffer = "";
    let inData = false;
    let message = { from: "", to: [], data: "" };
    const reply = (line) => socket.write(`${line}\r\n`);
    reply("220 sink ready");
    socket.on("data", (chunk) => {
      buffer += chunk;
      for (;;) {
        if (inData) {
          const end = buffer.indexOf("\r\n.\r\n");
          if (end < 0) return;
          message.data = buffer.slice(0, end);
          buffer = buffer.slice(end + 5);
          messages.push(message);
          message = { from: "", to: [], data: "" };
          inData = false;
          reply("250 kept");
          continue;
        }
        const end = buffer.indexOf("\r\n");
        if (end < 0) return;
        const line = buffer.slice(0, end);
        buffer = buffer.slice(end + 2);
        const verb = line.slice(0, 4).toUpperCase();
        if (verb === "EHLO" || verb === "HELO") reply("250 sink");
        else if (verb === "MAIL") (message.from = line), reply("250 ok");
        else if (verb === "RCPT") message.to.push(/<([^>]*)>/.exec(line)?.[1] ?? ""), reply("250 ok");
        else if (verb === "DATA") (inData = true), reply("354 go on");
        else if (verb === "QUIT") reply("221 bye"), socket.end();
        else reply("250 ok");
      }
    });
    socket.on("error", () => {});
  });
  server.listen(0, "127.0.0.1");
  await once(server, "listening");
  return { port: server.address().port, messages, stop: () => server.close() };
}
