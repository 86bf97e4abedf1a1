#!/usr/bin/env python3
"""Writes a DOS .COM program as ECHO lines of a batch file.

  printable_com.py PROGRAM.S NOTE TARGET

prints the ECHO lines that write PROGRAM.S (8086 code, GNU as syntax) to
TARGET as a program made only of letters, digits and a few marks that
every DOS shell's ECHO writes as they are: examples/BBEVENT.BAT carries
ERRLEV5.COM and BBGO.COM so, each line within the 80 columns of the batch
and of README.TXT's copy of it.

The program runs as: POP AX (the zero word DOS pushes for a .COM program),
then for each byte of PROGRAM.S that ECHO could not write, DI and a key in
AL set with XOR and SUB AX,imm16 and the byte put right with XOR [DI+d],AL;
then a JNZ over NOTE (a line of text for whoever looks into the file),
which also starts the CPU afresh on the changed bytes, into the program.
Every instruction before the JNZ is an 8086 one of printable characters.
A line end of the ECHO lines inside that part is CR LF, which the CPU
reads as OR AX,imm16 with the next line's first character: PUSH AX before
it and POP AX after keep AX. In PROGRAM.S itself, a line end is CR LF
where the program jumps over it (EB 02), or in its text. Needs GNU as and
ld for i386 (binutils).
"""
import itertools, subprocess, sys, tempfile, os

SAFE = set(b'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!().-_@#$?:=')
KEYS = [0x40, 0x80, 0xC0, 0x60, 0xF0, 0xE0, 0xA0, 0xB0, 0xD0, 0x90, 0x70, 0x50]
IMMS = sorted(set(a | b << 8 for a in SAFE for b in SAFE))
IMMSET = set(IMMS)

def key_for(b):
    for k in KEYS:
        if (b ^ k) in SAFE:
            return k
    raise SystemExit('no key for %02x' % b)

def apply(op, ax, imm):
    return ax ^ imm if op == '5' else (ax - imm) & 0xFFFF

def reach(ax, want, mask=0xFFFF):
    for op in '5-':
        for imm in IMMS:
            if apply(op, ax, imm) & mask == want & mask:
                return [(op, imm)], apply(op, ax, imm)
    for op1 in '5-':
        for imm1 in IMMS:
            v1 = apply(op1, ax, imm1)
            for op2 in '5-':
                for hi in (range(256) if mask == 0xFF else [want >> 8]):
                    w = (want & 0xFF) | hi << 8
                    imm2 = v1 ^ w if op2 == '5' else (v1 - w) & 0xFFFF
                    if imm2 in IMMSET:
                        return [(op1, imm1), (op2, imm2)], w
    raise SystemExit('cannot reach %04x from %04x' % (want, ax))

def atoms(ops):
    return [op.encode() + bytes([imm & 0xFF, imm >> 8]) for op, imm in ops]

def assemble(source, origin):
    with tempfile.TemporaryDirectory() as d:
        o, b = os.path.join(d, 'p.o'), os.path.join(d, 'p.bin')
        subprocess.run(['as', '--32', '-o', o, source], check=True)
        subprocess.run(['ld', '-m', 'elf_i386', '-e', '0', '-Ttext=%#x' % origin, '--oformat=binary', '-o', b, o], check=True)
        return open(b, 'rb').read()

def build(source, gaptext, width):
    pay_at = 0x100
    for _ in range(30):
        payload = assemble(source, pay_at)
        patches = [(pay_at + i, b) for i, b in enumerate(payload) if b not in SAFE and b not in b'\r\n']
        order = []
        for k in KEYS:
            order += [(a, b) for a, b in patches if key_for(b) == k]
        last = max(i for i, (a, b) in enumerate(order) if b != 0)
        order.append(order.pop(last))  # a nonzero byte last: JNZ jumps
        seq = [b'X']  # pop ax: the zero word DOS pushed
        ax, di, key = 0, None, None
        for i, (a, b) in enumerate(order):
            k = key_for(b)
            if di is None or (a - di) not in SAFE:
                rest = [x for x, _ in order[i:]]
                di = max((d for d in range(a - 0x7E, a - 0x20) if (a - d) in SAFE),
                         key=lambda d: (len(list(itertools.takewhile(lambda x: (x - d) in SAFE, rest))), d))
                ops, ax = reach(ax, di)
                seq += atoms(ops) + [b'P_']
                key = None
            if key != k:
                ops, ax = reach(ax, k, 0xFF)
                seq += atoms(ops)
                key = k
            seq.append(b'0E' + bytes([a - di]))
        # lay the prologue into lines: a break is P, CR LF, a filler eaten
        # as the immediate of the OR AX that CR LF decodes to, and X.
        lines, line = [], b''
        for atom in seq:
            if len(line) + len(atom) + 1 > width:
                lines.append(line + b'P')
                line = b'QX'
            line += atom
        prologue = b'\r\n'.join(lines + [line])
        gap = b'\r\n' + gaptext  # the gap on a line of its own
        while len(gap) + 2 not in SAFE:  # with the CR LF that ends its line
            gap += b'.'
        gap += b'\r\n'
        new_at = 0x100 + len(prologue) + 2 + len(gap)
        if new_at == pay_at:
            break
        pay_at = new_at
    image = bytearray(prologue + b'u' + bytes([len(gap)]) + gap)
    for b in payload:
        image.append(b if b in SAFE or b in b'\r\n' else b ^ key_for(b))
    text = bytes(image)
    for l in text.split(b'\r\n'):
        assert len(l) <= width + 1, (len(l), l)
        assert all(c in SAFE or c == 0x20 for c in l), l
    return text


if __name__ == '__main__':
    source, note, target = sys.argv[1:4]
    # "ECHO ", the text and ">> TARGET" within 78 columns (README.TXT indents by 2)
    width = 78 - len('ECHO ') - len('>> ') - len(target) - 1
    lines = build(source, note.encode(), width).rstrip(b'\r\n').split(b'\r\n')
    for i, line in enumerate(lines):
        print('ECHO %s%s %s' % (line.decode(), '>' if i == 0 else '>>', target))
