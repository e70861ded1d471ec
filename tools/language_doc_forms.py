"""The statement forms of the language reference's module tables, as programs to run.

A table row of a module section is | `WORD` [, `WORD2`] | operands | what it does |. Its
operand cell is written in the reference's notation, which this file reads:

- `text` is written as it stands (words, `=`, `,`, brackets of a function form);
- *name* is an operand of a kind the name gives: *P*, *C*, *K* elements, *var* (or a name
  ending in "var") a variable that receives a number, *var$* one that receives a text, the names
  in STRING_NAMES texts, every other name a number;
- [ ... ] may be left out, ` / ` separates alternative forms (inside brackets each alternative
  carries its own comma), `...` repeats what goes before;
- a note in plain parentheses, "(0 off, 1, 2 on)", is no part of the form.

Anything else in a cell (a word of prose) is a fault: the row does not show its form. Each row
gives the form with everything that may be left out, and the form with none of it.
"""
import re

STRING_NAMES = {"s", "mode$", "file", "name", "text", "label", "caption", "topic", "pattern", "library",
                "picture", "template", "section", "key", "title", "folder", "filter", "prompt",
                "letter", "property", "mask", "sql", "event", "template", "statement"}
ELEMENTS = {"P": ["P1", "P2", "P3"], "C": ["C1", "C2"], "K": ["K1", "K2"], "L": ["L1", "L2"]}

TOKEN = re.compile(r"`([^`]*)`|\*([^*]+)\*|(\[)|(\])|( / )|(\.\.\.)|(\([^()`*]*\))|(\s+)|([^\s`*\[\]]+)")
PUNCTUATION = re.compile(r"^[,=:;()\-]+$")


class FormFault(Exception):
    pass


def tokens(cell):
    out, pos = [], 0
    while pos < len(cell):
        m = TOKEN.match(cell, pos)
        if not m:
            raise FormFault(f"cannot read {cell[pos:]!r}")
        code, italic, opn, cls, alt, ellipsis, note, space, other = m.groups()
        pos = m.end()
        if code is not None:
            out.append(("code", code.replace("...", "")))
        elif italic is not None:
            out.append(("operand", italic.strip()))
        elif opn:
            out.append(("open", None))
        elif cls:
            out.append(("close", None))
        elif alt:
            out.append(("alt", None))
        elif ellipsis or note:
            continue
        elif space:
            out.append(("space", " "))
        elif PUNCTUATION.match(other):
            out.append(("code", other))
        else:
            raise FormFault(f"the word {other!r} is no operand of the notation")
    return out


def parse(toks, i=0, closing=False):
    """[alternative: [item]] where an item is a token or ("optional", alternatives)."""
    alternatives, current = [], []
    while i < len(toks):
        kind, _ = toks[i]
        if kind == "open":
            inner, i = parse(toks, i + 1, True)
            current.append(("optional", inner))
            continue
        if kind == "close":
            if not closing:
                raise FormFault("a ] without its [")
            alternatives.append(current)
            return alternatives, i + 1
        if kind == "alt":
            alternatives.append(current)
            current = []
        else:
            current.append(toks[i])
        i += 1
    if closing:
        raise FormFault("a [ without its ]")
    alternatives.append(current)
    return alternatives, i


def expand(sequence, with_optional, limit=16):
    """Every token sequence a sequence of items stands for (optional parts in or out)."""
    results = [[]]
    for item in sequence:
        if item[0] == "optional":
            choices = []
            if with_optional:
                for alternative in item[1]:
                    choices += expand(alternative, True, limit)
            else:
                choices = [[]]
        else:
            choices = [[item]]
        results = [r + c for r in results for c in choices][:limit]
    return results


class Samples:
    """Sample operands of the kinds the names give, numbers counting up from 1."""

    def __init__(self):
        self.number = 0
        self.used = {}

    def value(self, name):
        bare = name.strip()
        if bare.endswith("$") or bare in ("var$",):
            return "VV$"
        if bare == "var" or bare.endswith(" var"):
            return "VV"
        if bare.endswith(" var$"):
            return "VV$"
        element = bare.lstrip("-")
        if element in ELEMENTS:
            k = self.used.get(element, 0)
            self.used[element] = k + 1
            names = ELEMENTS[element]
            return names[min(k, len(names) - 1)]
        if bare == "statement":
            return "FEDRAT 100"
        if bare in STRING_NAMES:
            return '"A"'
        self.number += 1
        return str(self.number)


def render(sequence):
    samples = Samples()
    text = ""
    for kind, value in sequence:
        if kind == "operand":
            text += samples.value(value)
        else:
            text += value
    text = re.sub(r"\s+", " ", text).strip()
    text = re.sub(r"\s+,", ",", text)
    text = re.sub(r",(\s*,)+", ",", text)
    text = re.sub(r"^,\s*|[,\s]+$", "", text)
    return text.replace("( ", "(").replace(" )", ")")


def forms(word, cell, row_words=()):
    """The statements a row's operand cell stands for (raises FormFault); in a row of several
    words, the function form of another word is that word's alone."""
    alternatives, _ = parse(tokens(cell))
    statements = []
    for alternative in alternatives:
        for with_optional in (True, False):
            for sequence in expand(alternative, with_optional):
                operands = render(sequence)
                if any(operands.upper().startswith(w.upper() + c) for w in row_words
                       if w != word for c in "(["):
                    continue
                if operands.upper().startswith(word.upper() + "(") or \
                        operands.upper().startswith(word.upper() + "["):
                    target = "VV$" if word.endswith("$") else "VV"
                    statement = f"{target} = {operands}"
                elif operands.upper().startswith(word.upper() + " "):
                    statement = operands
                else:
                    statement = f"{word} {operands}".rstrip()
                if statement not in statements:
                    statements.append(statement)
    return statements


ROW = re.compile(r"^\|([^|]*)\|(.*)\|([^|]*)\|\s*$")


def table_rows(lines):
    """[(line number, [words], operand cell)] of the statement rows of a module's lines."""
    rows, words = [], []
    for number, line in lines:
        m = ROW.match(line)
        if not m:
            words = []
            continue
        first, cell = m.group(1).strip(), m.group(2).strip()
        if first in ("word", "form") or set(first) <= set("-") and first:
            continue
        if first.startswith("---") or cell.startswith("---"):
            continue
        if first:
            words = re.findall(r"`([^`]+)`", first)
        if words:
            rows.append((number, list(words), cell))
    return rows
