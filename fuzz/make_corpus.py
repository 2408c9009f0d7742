#!/usr/bin/env python3
"""Writes the seed corpora under fuzz/corpus/<target>/ from the project's own
test inputs (test sources, test data files, the shipped lib/), each seed with
the control bytes its harness expects in front. Run it again after the tests
change; the seeds stay small on purpose."""
import ast
import os
import re
import struct
import shutil

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "fuzz", "corpus")


def read(rel):
    with open(os.path.join(ROOT, rel), "rb") as f:
        return f.read()


def c_strings(rel, pattern=r'^\s*"((?:[^"\\]|\\.)*)",?\s*(//.*)?$'):
    """Per TEST block, the C string literals that stand alone on a line."""
    blocks, cur = [], []
    for line in read(rel).decode("latin-1").splitlines():
        if line.startswith("TEST"):
            if cur:
                blocks.append(cur)
            cur = []
        m = re.match(pattern, line)
        if m:
            cur.append(ast.literal_eval('"' + m.group(1) + '"').encode("latin-1"))
    if cur:
        blocks.append(cur)
    return blocks


def case_texts(rel):
    """First strings of {"text", ...} table rows."""
    out = []
    for m in re.finditer(r'\{"((?:[^"\\]|\\.)*)",', read(rel).decode("latin-1")):
        out.append(ast.literal_eval('"' + m.group(1) + '"').encode("latin-1"))
    return out


corpora = {}


def seed(target, name, data):
    corpora.setdefault(target, {})[name] = data


# XB text for the tokenizer: the statement tables, numbered, as one program.
stmts = case_texts("tests/language/tokenizer_statements_test.cpp")
for i in range(0, len(stmts), 12):
    prog = b"".join(b"%d %s\r\n" % (100 + 10 * k, s) for k, s in enumerate(stmts[i:i + 12]))
    seed("tokenizer", "statements%02d" % (i // 12), bytes([i % 8 | 0x10 * (i % 2)]) + prog)
seed("tokenizer", "vxr", b"\x20" + b"10 LONGNAME=1::PRINT LONGNAME\n20 END\n\0"
     + b"LONGNAME".ljust(32) + b"LN".ljust(9) + b"10\r\n")
seed("tokenizer", "tibas", b"\x08" + b"10 INPUT A$\n20 PRINT A$;\"!\"\n30 GOTO 10\n")

# SXB for the translator: the shipped example, the test game (its include
# written in), a user library.
game = read("tests/language/data/translator/game/game.sxb").replace(
    b"#INCLUDE setup.sxb", read("tests/language/data/translator/game/setup.sxb"))
seed("translator", "hello", b"\x00" + read("lib/examples/hello.sxb"))
seed("translator", "game", b"\x01" + game)
seed("translator", "menu", b"\x20" + read("tests/language/data/translator/game/menu.sxb"))
seed("translator", "adventure", b"\x08" + read("tests/language/data/translator/game/adventure.sxb"))
seed("translator", "userlib", b"\x02" + b"CALL GREET\r\n\0" + read("tests/language/data/translator/user.xblib"))
for n, block in enumerate(c_strings("tests/language/sxb_programs_test.cpp")):
    if len(block) > 3:
        seed("translator", "program%02d" % n, bytes([0x04 * (n % 2)]) + b"\r\n".join(block) + b"\r\n")

# Assembler sources: the whole programs of the idiom tests.
for n, block in enumerate(c_strings("tests/assembler/idioms_test.cpp")):
    if len(block) > 3:
        seed("assembler", "idiom%02d" % n, bytes([0x03]) + b"\r\n".join(block) + b"\r\n")
seed("assembler", "copy", b"\x83" + b'       DEF  S\r\nS      COPY "copy.asm"\r\n       END\r\n\0'
     + b"       DATA >1234\r\n       TEXT 'AB'\r\n\0[CONFIG]\r\nEXTENSIONS=.asm\r\n")

# Character sets: a .cset line of the tests, font records with each header.
seed("charset", "cset", b"\x00" + b'2033,"18183C3C7E7EFFFF",0-033:01-01\r\n1065,"0000",1-065:02-02\r\n\r\n\0#CHAR2033:2')
glyphs = bytes(range(256)) * 2
seed("charset", "font", b"\x01" + glyphs)
seed("charset", "tifiles", b"\x0b" + b"\x07TIFILES" + b"\0" * 119 + glyphs + b"\0#CHAR1032")
seed("charset", "magellan", b"\x05" + b"MG02" + b"\0" * 4 + glyphs)

# .vxr text.
seed("vxr", "names", b"".join(n.ljust(32) + s.ljust(9) + b"100, 120\r\n" for n, s in
                              [(b"PLAYERSCORE", b"PS"), (b"NAME$", b"N$"), (b"COUNTER", b"")]))

# Settings and project files: the IniFile test files.
for n, text in enumerate(re.findall(rb'Put\(dir / "[^"]+", "((?:[^"\\]|\\.)*)"\)', read("tests/common/ini_file_test.cpp"))):
    seed("ini", "ini%02d" % n, bytes([0x1e]) + ast.literal_eval('"' + text.decode("latin-1") + '"').encode("latin-1"))


# TI data files: a TIFILES header over each of the four record forms.
def tifiles(flags, reclen, recs_per_sector, level3, eof, data):
    sectors = (len(data) + 255) // 256
    h = b"\x07TIFILES" + struct.pack(">HBBBBH", sectors, flags, recs_per_sector, eof, reclen, level3)
    return h.ljust(128, b"\0") + data.ljust(sectors * 256, b"\0")


recs = [b"HELLO", b"", b"WORLD 1234"]
dv = b"".join(bytes([len(r)]) + r for r in recs) + b"\xff"
df = b"".join(r.ljust(80) for r in recs)
num = b"\x40\x01\x00\x00\x00\x00\x00\x00"  # 1
iv_rec = b"\x08" + num + b"\x03ABC"
iv = bytes([len(iv_rec)]) + iv_rec + b"\x00" + b"\xff"
seed("data_file", "dis_var", tifiles(0x80, 80, 3, 0, len(dv), dv))
seed("data_file", "dis_fix", tifiles(0x00, 80, 3, 3, 0, df))
seed("data_file", "int_var", tifiles(0x82, 254, 1, 0, len(iv), iv))
seed("data_file", "int_fix", tifiles(0x02, 16, 16, 2, 0, iv_rec.ljust(16, b"\0") * 2))
seed("data_records", "dis_var", b"\x01\x50\x00" + dv)
seed("data_records", "int_fix", b"\x02\x10\x02" + iv_rec.ljust(16, b"\0") * 2)

# Radix-100: numbers as text and as stored bytes.
for n, s in enumerate([b"1", b"-1.234E3", b"3.14159265358979", b"9.9999999999999E127", b"1E-128", b"0.001"]):
    seed("radix100", "text%d" % n, s)
seed("radix100", "bytes_one", num)
seed("radix100", "bytes_neg", b"\xbf\xff\x00\x00\x00\x00\x00\x00")

# .cart lists.
titles = b"Bank;Number;File;Padding;Offset;Length;>>;Size;Entry;Comment;Sort"
seed("cart", "list", b"\x00\x04" + titles + b"\r\n0;1;prog.bin;;;;;12;;\"first bank\";0010001\r\n1;1;b.bin;8192;2;4;96;;;;\r\n\0"
     + b"\xaa" * 64 + b"\0" + b"\x60\x00" * 16)

# Pattern hex lines: the hex-line cases of the pixel editor's tests.
for n, m in enumerate(re.finditer(r'\{"((?:[^"\\]|\\.)*)", (\d), "[0-9A-F]+"\}', read("tests/tools/pattern_model_test.cpp").decode("latin-1"))):
    seed("pattern", "hex%02d" % n, bytes([int(m.group(2)), 65]) + ast.literal_eval('"' + m.group(1) + '"').encode("latin-1"))
seed("pattern", "sprite", b"\x01\x80" + b'CALL CHAR(128,"' + b"0F" * 32 + b'")')


# Hex to BIN$: options, max Char, columns, then UTF-16 text.
def u16(t):
    return t.encode("utf-16-le")


seed("hex_to_bin", "data", b"\x09\x60\x02\x05" + u16("byte >0A,>0F\r\n01 02 0A FF\t1234\u2028abcdef") + b"\0\0" + u16("FF"))
seed("hex_to_bin", "plain", b"\x16\x08\x00\x00" + u16(">3C42,>8181\n  DATA 0000"))

# XB listings for the import: the import tests' listings, renames after NUL.
imp = read("tests/language/xb_import_test.cpp").decode("latin-1")
for n, m in enumerate(re.finditer(r'((?:\s*"\d+ (?:[^"\\]|\\.)*"\n)+)', imp)):
    text = "".join(ast.literal_eval(x) for x in re.findall(r'"(?:[^"\\]|\\.)*"', m.group(1)))
    seed("xb_import", "listing%02d" % n, text.encode("latin-1") + b"\0LOOP\nSTART\n1BAD\n")

# TIdBit sources for the label translator: the tests' sources.
lt = read("tests/language/label_translator_test.cpp").decode("latin-1")
for n, m in enumerate(re.finditer(r'TidbitRun(?: r)?\(((?:\s*"(?:[^"\\]|\\.)*"\s*)+)[,)]', lt)):
    text = "".join(ast.literal_eval(x) for x in re.findall(r'"(?:[^"\\]|\\.)*"', m.group(1)))
    seed("label_translator", "source%02d" % n, b"\x01\x0a" + text.encode("latin-1"))

# AI service replies: the bodies of the client's tests, and an answer.
ai = read("tests/workbench/ai/gemini_client_test.cpp").decode("latin-1")
for n, body in enumerate(sorted(set(re.findall(r'R"\((.*?)\)"', ai)))):
    seed("ai_reply", "reply%02d" % n, b"\x00\x00" + body.encode("latin-1"))
seed("ai_reply", "answer", b"\x00\x00" + b'{"candidates":[{"content":{"parts":[{"text":"10 PRINT \\"HI\\"\\r\\n20 END\\n"}]}}]}')
seed("ai_reply", "http400", b"\xc0\x00" + b'{"error":{"code":400,"message":"API key not valid.","status":"INVALID_ARGUMENT"}}')
seed("ai_reply", "no_status", b"\x80\x03")

if __name__ == "__main__":
    for target, seeds in corpora.items():
        d = os.path.join(OUT, target)
        shutil.rmtree(d, ignore_errors=True)
        os.makedirs(d)
        for name, data in seeds.items():
            with open(os.path.join(d, name), "wb") as f:
                f.write(data)
        print("%-12s %3d seeds %6d bytes" % (target, len(seeds), sum(map(len, seeds.values()))))
