"""A small reader for text X files, written apart from the generators.

parse() gives the declared template names and a tree of data objects, each
with its template, name, flat list of values (numbers and strings, in file
order), child objects and references. The punctuation is checked as it is
read: a value list must separate its items with ',' or ';', as the format does.
"""
import re

TOKEN = re.compile(r'''
    (?P<space>\s+|//[^\n]*|\#[^\n]*)
  | (?P<guid><[0-9A-Fa-f-]+>)
  | (?P<string>"[^"]*")
  | (?P<number>-?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?)
  | (?P<name>[A-Za-z_][A-Za-z0-9_.-]*)
  | (?P<punct>[{};,\[\]]|\.\.\.)
''', re.VERBOSE)


class XObject:
    def __init__(self, template, name):
        self.template, self.name = template, name
        self.values, self.children, self.refs = [], [], []

    def find(self, template):
        return [c for c in self.children if c.template == template]

    def walk(self):
        yield self
        for c in self.children:
            yield from c.walk()


def tokenize(text):
    pos, out = 0, []
    while pos < len(text):
        m = TOKEN.match(text, pos)
        if not m:
            raise ValueError('bad character at %d: %r' % (pos, text[pos:pos + 20]))
        pos = m.end()
        kind = m.lastgroup
        if kind != 'space':
            out.append((kind, m.group()))
    return out


def parse(text):
    if not text.startswith('xof 0303txt 0032'):
        raise ValueError('not a text X file of version 3.3 with 32-bit floats')
    toks = tokenize(text[16:])
    i = 0
    templates, top = {}, []

    def expect(value):
        nonlocal i
        if toks[i][1] != value:
            raise ValueError('expected %r, got %r at token %d' % (value, toks[i][1], i))
        i += 1

    def obj(template):
        nonlocal i
        name = None
        if toks[i][0] == 'name':
            name = toks[i][1]
            i += 1
        expect('{')
        o = XObject(template, name)
        if toks[i][0] == 'guid':
            i += 1
        last_value = False
        while toks[i][1] != '}':
            kind, val = toks[i]
            if kind == 'number' or kind == 'string':
                if last_value:
                    raise ValueError('values without a separator in %s at token %d' % (template, i))
                o.values.append(float(val) if kind == 'number' else val[1:-1])
                last_value = True
                i += 1
            elif val in (';', ','):
                last_value = False
                i += 1
            elif val == '{':          # a reference { Name }
                i += 1
                o.refs.append(toks[i][1])
                i += 1
                if toks[i][0] == 'guid':
                    i += 1
                expect('}')
            elif kind == 'name':
                i += 1
                o.children.append(obj(val))
                last_value = False
            else:
                raise ValueError('unexpected %r in %s' % (val, template))
        expect('}')
        return o

    while i < len(toks):
        kind, val = toks[i]
        if val == 'template':
            name = toks[i + 1][1]
            i += 2
            expect('{')
            depth = 1
            while depth:
                depth += {'{': 1, '}': -1}.get(toks[i][1], 0)
                i += 1
            templates[name] = True
        elif kind == 'name':
            i += 1
            top.append(obj(val))
        else:
            raise ValueError('unexpected %r at the top level' % val)
    return templates, top
