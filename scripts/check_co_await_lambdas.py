#!/usr/bin/env python3
"""Lists lambdas that capture by copy and are written inside a co_await expression.

GCC 12 destroys such a lambda twice once the awaited call returns: a captured QPointer or
shared pointer then gives back a reference it never took, and memory is freed while still
in use (seen as a crash when the QML engine is torn down). Name the lambda first:
    const Step step = [window]() -> QCoro::Task<void> { ... };
    co_await run(step);
Lambdas capturing nothing, only by reference or `this` are not affected in practice
(nothing to destroy).

It also lists `co_return _member;`: QCoro's promise takes a non-const lvalue through a
forwarding overload and moves from it, so the member is left empty for the next caller.
Return a copy or a const reference instead. Exit code 1 when something is found."""
import re, sys, pathlib

LAMBDA = re.compile(r'(?:^|(?<=[(,={]))\s*\[([^\[\]]*)\]\s*(?:\(|\{|mutable\b)')


def copies(captures):
    items = [c.strip() for c in captures.split(',') if c.strip()]
    return any(not (c.startswith('&') or c == 'this') for c in items)

def strip(text):
    # blank out comments and string/char literals, keeping line breaks
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith('//', i):
            j = text.find('\n', i); j = n if j < 0 else j
            out.append(' ' * (j - i)); i = j
        elif text.startswith('/*', i):
            j = text.find('*/', i + 2); j = n if j < 0 else j + 2
            out.append(re.sub(r'[^\n]', ' ', text[i:j])); i = j
        elif c in '"\'':
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == '\\' else 1
            out.append(c + ' ' * (j - i - 1) + c); i = j + 1
        else:
            out.append(c); i += 1
    return ''.join(out)

def statement_end(text, start):
    depth = 0
    for k in range(start, len(text)):
        ch = text[k]
        if ch in '([{': depth += 1
        elif ch in ')]}':
            if depth == 0: return k
            depth -= 1
        elif ch == ';' and depth == 0: return k
    return len(text)

MEMBER_RETURN = re.compile(r'\bco_return\s+(?:this->)?_[A-Za-z]\w*\s*;')

def scan(path):
    text = strip(path.read_text(encoding='utf-8', errors='replace'))
    hits = []
    for m in MEMBER_RETURN.finditer(text):
        hits.append((text.count('\n', 0, m.start()) + 1, 'co_return of a member moves from it'))
    for m in re.finditer(r'\bco_await\b', text):
        end = statement_end(text, m.end())
        for lam in LAMBDA.finditer(text, m.end(), end):
            if copies(lam.group(1)):
                hits.append((text.count('\n', 0, lam.start()) + 1,
                             'lambda capturing by copy inside a co_await expression'))
    return hits

found = 0
for root in sys.argv[1:]:
    for p in sorted(pathlib.Path(root).rglob('*')):
        if p.suffix in ('.cpp', '.h') and p.is_file():
            for line, what in scan(p):
                print(f'{p}:{line}: {what}'); found += 1
sys.exit(1 if found else 0)
