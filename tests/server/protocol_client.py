"""A small client of the orxlogserver protocol, written from docs/protocol.md alone.

Standard library only. Usage:

    with ProtocolClient.unix(path) as client:
        client.call_bool(INITIALIZE, string("demo"))
"""

import socket
import struct

TEST, INITIALIZE, SHUTDOWN, QUICK_LOG = 1, 2, 3, 4
LAST_ERROR_CODE, LAST_ERROR_DESCRIPTION, IS_INITIALIZED = 5, 6, 7
OPEN_LOG_CHANNEL, CLOSE_LOG_CHANNEL, LOG_CHANNEL_IS_OPEN = 8, 9, 10
LOG_CHANNEL_GET_CURRENT_LOG_FILE, QUICK_LOG_EX, GET_LOG_CHANNEL_NAME = 11, 12, 13
MODIFY_INDEX_LOG_SERVER, MODIFY_INDEX_LOG_CHANNEL_LIST, MODIFY_INDEX_STATE_MSG_LIST = 14, 15, 16
GET_STATE_MSG_LIST_STR, GET_VERSION_INFO_STR, QUICK_LOG_BATCH = 17, 18, 100
GET_CLIENT_LIST, QUICK_LOG_BATCH_SEQUENCED = 101, 102

NULL_STRING = 0xFFFFFFFF


def string(text):
    data = text.encode() if isinstance(text, str) else text
    return struct.pack("<I", len(data)) + data


def short(value):
    return struct.pack("<h", value)


def long(value):
    return struct.pack("<q", value)


def u32(value):
    return struct.pack("<I", value)


def frame(payload):
    return struct.pack("<I", len(payload)) + payload


def request(member, *parameters):
    return frame(struct.pack("<H", member) + b"".join(parameters))


def record(time_stamp, module, case, text, level=1):
    return long(time_stamp) + string(module) + string(case) + string(text) + short(level)


class Reader:
    def __init__(self, payload):
        self.payload = payload
        self.at = 0

    def take(self, size):
        if self.at + size > len(self.payload):
            raise ValueError("reply too short")
        piece = self.payload[self.at:self.at + size]
        self.at += size
        return piece

    def bool(self):
        value = self.take(1)[0]
        if value > 1:
            raise ValueError("invalid bool")
        return value == 1

    def u16(self):
        return struct.unpack("<H", self.take(2))[0]

    def short(self):
        return struct.unpack("<h", self.take(2))[0]

    def u32(self):
        return struct.unpack("<I", self.take(4))[0]

    def string(self):
        size = self.u32()
        if size == NULL_STRING:
            return None
        return self.take(size).decode(errors="replace")

    def end(self):
        if self.at != len(self.payload):
            raise ValueError("bytes left over in the reply")


class ProtocolClient:
    def __init__(self, sock, token="", versions=(1, 1)):
        self.sock = sock
        self.sock.settimeout(30)
        self.hello = self._hello(token, versions)

    @classmethod
    def unix(cls, path, token="", versions=(1, 1)):
        sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        sock.connect(path)
        return cls(sock, token, versions)

    @classmethod
    def tcp(cls, host, port, token=""):
        return cls(socket.create_connection((host, port)), token)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        self.sock.close()

    def _hello(self, token, versions):
        self.send_raw(frame(b"ORXL" + struct.pack("<HH", *versions) + string(token)))
        reader = Reader(self.receive())
        if reader.take(4) != b"ORXL":
            raise ValueError("not an orxlogserver")
        status, version = reader.u16(), reader.u16()
        server_version = reader.string()
        reader.end()
        return status, version, server_version

    def send_raw(self, data):
        self.sock.sendall(data)

    def _exact(self, size):
        data = b""
        while len(data) < size:
            piece = self.sock.recv(size - len(data))
            if not piece:
                raise ConnectionError("connection closed by the server")
            data += piece
        return data

    def receive(self):
        size = struct.unpack("<I", self._exact(4))[0]
        return self._exact(size)

    def send(self, member, *parameters):
        self.send_raw(request(member, *parameters))

    def call(self, member, *parameters):
        self.send(member, *parameters)
        return Reader(self.receive())

    def call_bool(self, member, *parameters):
        reader = self.call(member, *parameters)
        value = reader.bool()
        reader.end()
        return value

    def call_short(self, member, *parameters):
        reader = self.call(member, *parameters)
        value = reader.short()
        reader.end()
        return value

    def call_string(self, member, *parameters):
        reader = self.call(member, *parameters)
        value = reader.string()
        reader.end()
        return value

    def batch(self, channel, records):
        return self._batch_reply(
            self.call(QUICK_LOG_BATCH, string(channel), u32(len(records)), *records))

    def sequenced_batch(self, identity, first, channel, records):
        """records are numbered first, first + 1, ... in the stream of the 16-byte identity."""
        return self._batch_reply(self.call(QUICK_LOG_BATCH_SEQUENCED, string(identity),
                                           long(first), string(channel), u32(len(records)),
                                           *records))

    @staticmethod
    def _batch_reply(reader):
        written, result = reader.u32(), reader.short()
        reader.end()
        return written, result
