#!/usr/bin/env python3
# A small HTTPS server on loopback for the tests of the update download and the web stand-ins.
# Usage: https_test_server.py <root folder> <cert.pem> <key.pem>; prints the port, then serves:
#   /stall            accepts and never answers
#   /redirect?to=P    302 to path P
#   anything else     the file under the root folder (HEAD and GET), 404 when missing
import http.server, ssl, sys, time, urllib.parse

root, cert, key = sys.argv[1], sys.argv[2], sys.argv[3]

class Handler(http.server.SimpleHTTPRequestHandler):
    # The stand-in pages of the web services are static pages, ".php" names included.
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".php": "text/html; charset=utf-8", ".html": "text/html; charset=utf-8"}

    def __init__(self, *a, **kw):
        super().__init__(*a, directory=root, **kw)

    def log_message(self, *a):
        pass

    def special(self):
        u = urllib.parse.urlparse(self.path)
        if u.path == "/stall":
            time.sleep(60)
            return True
        if u.path == "/redirect":
            to = urllib.parse.parse_qs(u.query).get("to", ["/"])[0]
            self.send_response(302)
            self.send_header("Location", to)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return True
        return False

    def do_GET(self):
        if not self.special():
            super().do_GET()

    def do_HEAD(self):
        if not self.special():
            super().do_HEAD()

server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
ctx.load_cert_chain(cert, key)
server.socket = ctx.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
