#!/usr/bin/env python3
"""Makes a backup archive by hand, as a hostile or broken one would be made:
a zstd-compressed tar with our manifest last, built from the members given.

    make_archive.py OUT [--declare NAME=SIZE]... [--no-manifest] MEMBER...

MEMBER is NAME=zeros:N (N zero bytes, streamed, never held), NAME=text:T,
NAME=file:PATH, or NAME/ for a folder. The manifest lists every member
with its true SHA-256; --declare makes it claim another size for NAME.
"""
import hashlib
import io
import subprocess
import sys
import tarfile

PIECE = 1 << 20


class Zeros(io.RawIOBase):
    def __init__(self, n):
        self.left = n

    def readable(self):
        return True

    def readinto(self, b):
        n = min(len(b), self.left)
        b[:n] = bytes(n)
        self.left -= n
        return n


def zeros_sha256(n):
    h = hashlib.sha256()
    block = bytes(PIECE)
    while n >= PIECE:
        h.update(block)
        n -= PIECE
    h.update(bytes(n))
    return h.hexdigest()


def main(argv):
    out = argv[0]
    declared = {}
    manifest = True
    members = []
    args = argv[1:]
    while args:
        a = args.pop(0)
        if a == "--declare":
            name, size = args.pop(0).split("=", 1)
            declared[name] = int(size)
        elif a == "--no-manifest":
            manifest = False
        else:
            members.append(a)
    zstd = subprocess.Popen(["zstd", "-q", "-3", "-c", "-o", out], stdin=subprocess.PIPE)
    lines = ["qor-backup 1"]
    with tarfile.open(fileobj=zstd.stdin, mode="w|", format=tarfile.PAX_FORMAT) as tar:
        for m in members:
            if m.endswith("/"):
                info = tarfile.TarInfo(m[:-1])
                info.type = tarfile.DIRTYPE
                info.mode = 0o755
                tar.addfile(info)
                lines.append("D " + m[:-1])
                continue
            name, spec = m.split("=", 1)
            kind, value = spec.split(":", 1)
            info = tarfile.TarInfo(name)
            info.mode = 0o644
            if kind == "zeros":
                info.size = int(value)
                digest = zeros_sha256(info.size)
                tar.addfile(info, Zeros(info.size))
            else:
                data = value.encode("latin-1") if kind == "text" else open(value, "rb").read()
                info.size = len(data)
                digest = hashlib.sha256(data).hexdigest()
                tar.addfile(info, io.BytesIO(data))
            lines.append("F %d %s %s" % (declared.get(name, info.size), digest, name))
        if manifest:
            text = ("\n".join(lines) + "\n").encode()
            info = tarfile.TarInfo(".qor-manifest")
            info.size = len(text)
            tar.addfile(info, io.BytesIO(text))
    zstd.stdin.close()
    sys.exit(zstd.wait())


if __name__ == "__main__":
    main(sys.argv[1:])
