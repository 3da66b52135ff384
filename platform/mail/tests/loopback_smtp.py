#!/usr/bin/python3
"""Loopback SMTP server for the mail tests.

Serves three endpoints on 127.0.0.1, each of which requires a login: "starttls" (STARTTLS before
AUTH is offered), "implicit" (TLS from the first byte) and "plain" (no TLS at all, AUTH offered in
the clear: a sound client must refuse it). Each received message is read back with Python's own
e-mail parser and written as a JSON summary to the output folder, so that tests check what a mail
program would show. Each login attempt is appended to auth.log there. Recipients whose mailbox
starts with "refused" are turned away.

Prints one JSON line with the three ports, then serves until its standard input closes.
"""
import argparse
import asyncio
import base64
import json
import logging
import os
import ssl
import sys
import warnings
from email import policy
from email.parser import BytesParser

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def mailboxes(header):
    if header is None:
        return []
    return [{"name": a.display_name, "address": a.addr_spec} for a in header.addresses]


def summary(envelope):
    message = BytesParser(policy=policy.default).parsebytes(envelope.original_content)
    body, attachments, defects = None, [], [str(d) for d in message.defects]
    for part in message.walk():
        defects += [str(d) for d in part.defects]
        if part.is_multipart():
            continue
        if part.get_content_disposition() == "attachment":
            attachments.append({
                "filename": part.get_filename(),
                "type": part.get_content_type(),
                "data": base64.b64encode(part.get_payload(decode=True)).decode(),
            })
        elif body is None:
            body = {"type": part.get_content_type(), "text": part.get_content()}
    return {
        "mail_from": envelope.mail_from,
        "rcpt_tos": envelope.rcpt_tos,
        "subject": str(message["subject"]),
        "from": mailboxes(message["from"]),
        "reply_to": mailboxes(message["reply-to"]),
        "to": mailboxes(message["to"]),
        "cc": mailboxes(message["cc"]),
        "has_bcc_header": message["bcc"] is not None,
        "has_date": message["date"] is not None,
        "body": body,
        "attachments": attachments,
        "defects": defects,
    }


class Handler:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        # A mailbox named "refused..." stands for a recipient the server will not take.
        if address.startswith("refused"):
            return "550 5.1.1 Mailbox unavailable"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        path = os.path.join(self.folder, "%03d.json" % self.count)
        with open(path + ".tmp", "w", encoding="utf-8") as out:
            json.dump(summary(envelope), out)
        os.replace(path + ".tmp", path)
        return "250 OK"


def authenticator(folder, user, password):
    def check(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword)
              and auth_data.login == user.encode() and auth_data.password == password.encode())
        with open(os.path.join(folder, "auth.log"), "a", encoding="utf-8") as log:
            log.write(json.dumps({"mechanism": mechanism, "ok": ok}) + "\n")
        return AuthResult(success=ok, handled=False)
    return check


async def serve(args):
    tls = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    tls.load_cert_chain(args.cert, args.key)
    handler = Handler(args.out)
    common = dict(hostname="localhost", auth_required=True,
                  authenticator=authenticator(args.out, args.user, args.password))
    loop = asyncio.get_running_loop()
    endpoints = {
        "starttls": (dict(tls_context=tls, require_starttls=True, auth_require_tls=True), None),
        "implicit": (dict(auth_require_tls=False), tls),
        "plain": (dict(auth_require_tls=False), None),
    }
    ports, servers = {}, []
    for name, (options, implicit) in endpoints.items():
        server = await loop.create_server(lambda o=options: SMTP(handler, **common, **o),
                                          host="127.0.0.1", port=0, ssl=implicit)
        servers.append(server)
        ports[name] = server.sockets[0].getsockname()[1]
    print(json.dumps(ports), flush=True)
    await loop.run_in_executor(None, sys.stdin.buffer.read)
    for server in servers:
        server.close()


def main():
    # aiosmtpd warns about its own deprecated attributes and about the plain endpoint, and logs
    # every refused TLS handshake: all expected here.
    warnings.simplefilter("ignore")
    logging.getLogger("mail.log").setLevel(logging.CRITICAL)
    parser = argparse.ArgumentParser()
    for option in ("--cert", "--key", "--out", "--user", "--password"):
        parser.add_argument(option, required=True)
    asyncio.run(serve(parser.parse_args()))


if __name__ == "__main__":
    main()
