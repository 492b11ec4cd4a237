#!/usr/bin/env python3
"""Finds, in shell scripts and a Makefile's recipes, the pipes into a reader that may leave
before its writer has written everything: the writer is then ended by SIGPIPE, and under
pipefail the pipeline fails or not as the writes happen to fall.

A reader leaves early when it is head; grep with -q, -m, -l or -L; sed with a q command; awk
with an exit outside its END block; read or mapfile -n; cmp; dd with count=; true, false or ':';
a while or until loop that breaks, exits or returns; or a group, subshell, if or for whose
commands hold one of those with nothing after it that reads the rest (cat, tail, wc, sort...).
It is found through what stands before it: variable settings, command, exec, env, nice, nohup,
stdbuf, time, timeout, '!'; after '|' as after '|&'; in command substitutions; and in quoted
text with a pipe set apart by blanks, which is taken for code handed to a shell (bash -c, eval).
Here-documents and comments are left out; in a Makefile, all but the recipes.

    pipes_rule.py FILE...     prints FILE:LINE: TEXT for each such pipe; exit status 1 if any
"""
import re
import sys

OPS = ("&&", "||", "|&", ";;", "|", "&", ";", "(", ")")


class Tok:
    def __init__(self, kind, text, line):
        self.kind, self.text, self.line = kind, text, line  # kind: "word" or "op"


class Scanner:
    """The script's words and operators. Quotes, ${...} and $((...)) stay inside their word;
    $(...), `...`, <(...) and >(...) are opened with an operator "$(" and closed with ")" so that
    the commands inside are seen, also inside double quotes; here-documents are skipped."""

    def __init__(self, text):
        self.s, self.i, self.line, self.out = text, 0, 1, []
        self.word, self.wline, self.heredocs = "", 1, []

    def add(self, text):
        if not self.word:
            self.wline = self.line
        self.word += text
        self.line += text.count("\n")

    def flush(self):
        if self.word:
            self.out.append(Tok("word", self.word, self.wline))
        self.word = ""

    def peek(self, text):
        return self.s.startswith(text, self.i)

    def quoted(self, close):
        """Adds a quoted part, its opening quote at i; in double quotes a command substitution
        is scanned as commands."""
        s, start = self.s, self.i
        quote_start = start
        self.i += 1
        while self.i < len(s) and s[self.i] != close:
            if close == '"' and s[self.i] == "\\":
                self.i += 2
            elif close == '"' and self.peek("$(") and not self.peek("$(("):
                self.add(s[start : self.i])
                self.substitution(2, ")")
                start = self.i
            else:
                self.i += 1
        self.i += 1
        self.add(s[start : self.i])
        self.code_in_quotes(quote_start, close)

    def code_in_quotes(self, start, close):
        """A quoted text with a pipe set apart by blanks is code handed to a shell (bash -c,
        eval, a function that evals it): its commands are seen too, as the shell will see them
        once the quotes are taken off."""
        text = self.s[start + 1 : self.i - 1]
        if not re.search(r"(^|\s)\|&?(\s|$)", text):
            return
        if close == '"':
            text = re.sub(r"\\([\\\"$`])", r"\1", text)
        inner = tokens(text)
        line = self.line - text.count("\n")
        for t in inner:
            t.line += line - 1
        self.out += [Tok("op", "$(", line)] + inner + [Tok("op", ")", self.line)]

    def substitution(self, skip, close):
        """Scans the commands of a substitution opened at i, up to its closing character."""
        self.flush()
        self.out.append(Tok("op", "$(", self.line))
        self.i += skip
        self.scan(close)
        self.out.append(Tok("op", ")", self.line))
        self.i += 1

    def scan(self, close=None):
        s, parens = self.s, 0
        while self.i < len(s):
            c = s[self.i]
            if close and c == close and not parens:
                self.flush()
                return
            # Parentheses of a subshell or an array inside a substitution are its own.
            parens += {"(": 1, ")": -1 if parens else 0}.get(c, 0)
            if c == "\\":
                if self.peek("\\\n"):
                    self.i += 2
                    self.line += 1
                else:
                    self.add(s[self.i : self.i + 2])
                    self.i += 2
            elif c in "'\"":
                self.quoted(c)
            elif c == "#" and not self.word:
                while self.i < len(s) and s[self.i] != "\n":
                    self.i += 1
            elif self.peek("$(("):
                j = s.find("))", self.i)
                j = len(s) if j < 0 else j + 2
                self.add(s[self.i : j])
                self.i = j
            elif self.peek("${"):
                depth, j = 0, self.i + 1
                while j < len(s):
                    depth += {"{": 1, "}": -1}.get(s[j], 0)
                    j += 1
                    if depth == 0:
                        break
                self.add(s[self.i : j])
                self.i = j
            elif self.peek("$(") or ((c in "<>") and s.startswith("(", self.i + 1)):
                self.substitution(2, ")")
            elif c == "`":
                self.substitution(1, "`")
            elif c in " \t":
                self.flush()
                self.i += 1
            elif c == "\n":
                self.flush()
                self.out.append(Tok("op", "\n", self.line))
                self.i += 1
                self.line += 1
                self.skip_heredocs()
            elif self.peek("<<<") or c == ">" or (c == "<" and not self.peek("<<")):
                self.add(c if not self.peek("<<<") else "<<<")
                self.i += 3 if self.peek("<<<") else 1
            elif self.peek("<<"):
                self.heredoc()
            elif c == "&" and (self.word.endswith((">", "<")) or s.startswith(">", self.i + 1)):
                self.add(c)  # a redirection: >&2, &>file
                self.i += 1
            else:
                op = next((o for o in OPS if self.peek(o)), None)
                if op:
                    self.flush()
                    self.out.append(Tok("op", op, self.line))
                    self.i += len(op)
                else:
                    self.add(c)
                    self.i += 1
        self.flush()

    def heredoc(self):
        """A here-document's operator and delimiter, a word of their own; the document starts
        at the next line."""
        s = self.s
        self.flush()
        j = self.i + 2
        tabs = s.startswith("-", j)
        j += tabs
        while j < len(s) and s[j] in " \t":
            j += 1
        k = j
        while k < len(s) and s[k] not in " \t\n;|&<>()":
            if s[k] in "'\"":
                k = s.find(s[k], k + 1) + 1 or len(s)
            else:
                k += 1
        self.heredocs.append((re.sub(r"['\"\\\\]", "", s[j:k]), tabs))
        self.out.append(Tok("word", "<<" + s[j:k], self.line))
        self.i = k

    def skip_heredocs(self):
        s = self.s
        for delim, tabs in self.heredocs:
            while self.i < len(s):
                end = s.find("\n", self.i)
                end = len(s) if end < 0 else end
                body = s[self.i : end]
                self.i, self.line = end + 1, self.line + 1
                if (body.lstrip("\t") if tabs else body) == delim:
                    break
        self.heredocs = []


def tokens(text):
    scanner = Scanner(text)
    scanner.scan()
    return scanner.out


def unquote(word):
    return re.sub(r"""\\(.)|['"]""", lambda m: m.group(1) or "", word)


OPENERS = {"{": "}", "while": "done", "until": "done", "for": "done", "select": "done",
           "if": "fi", "case": "esac"}
SEPARATORS = {";", "\n", "&&", "||", "&", ";;"}
COMMAND_START = SEPARATORS | {"|", "|&", "(", "$(", "{", "then", "do", "else", "elif", "!"}


def command_end(toks, i):
    """Index past the command (simple or compound) that starts at toks[i]."""
    t = toks[i]
    if t.kind == "op" and t.text in ("(", "$("):
        return close_of(toks, i + 1, ")", "op") + 1
    if t.kind == "word" and t.text in OPENERS:
        return close_of(toks, i + 1, OPENERS[t.text], "word") + 1
    depth = 0
    j = i
    while j < len(toks):
        u = toks[j]
        if u.kind == "op":
            if u.text in ("(", "$("):
                depth += 1
            elif u.text == ")":
                if depth == 0:
                    break
                depth -= 1
            elif depth == 0 and (u.text in SEPARATORS or u.text in ("|", "|&")):
                break
        j += 1
    return j


def close_of(toks, i, closer, kind):
    """Index of the token closing a compound opened before i."""
    at_start = True
    while i < len(toks):
        t = toks[i]
        if t.kind == "op" and t.text in ("(", "$("):
            i = close_of(toks, i + 1, ")", "op") + 1
            at_start = False
            continue
        if at_start and t.kind == "word" and t.text in OPENERS:
            i = close_of(toks, i + 1, OPENERS[t.text], "word") + 1
            at_start = False
            continue
        if t.kind == kind and t.text == closer and (kind == "op" or at_start):
            return i
        at_start = (t.kind == "op" and t.text in COMMAND_START) or (
            t.kind == "word" and t.text in COMMAND_START)
        i += 1
    return len(toks)


# Words before a command that are not one.
KEYWORDS = {"!", "then", "else", "elif", "do"}


def pipelines(toks):
    """The first command of each pipeline in a list of commands: what reads the list's input."""
    firsts, i = [], 0
    while i < len(toks):
        t = toks[i]
        if (t.kind == "op" and t.text in SEPARATORS) or (t.kind == "word" and t.text in KEYWORDS):
            i += 1
            continue
        end = command_end(toks, i)
        firsts.append(toks[i:end])
        # The rest of this pipeline reads the pipe inside it, not the list's input.
        while end < len(toks) and toks[end].kind == "op" and toks[end].text in ("|", "|&"):
            end = command_end(toks, end + 1)
        i = max(end, i + 1)
    return firsts


WRAPPERS = {"command", "exec", "builtin", "nohup", "time", "env", "nice", "stdbuf", "timeout", "!"}
# Their options that take the next word as a value.
VALUE_OPTIONS = {"env": ("-u", "-C", "-S"), "nice": ("-n",), "timeout": ("-s", "-k"),
                 "stdbuf": ("-i", "-o", "-e")}


def command_words(cmd):
    """The command's name and arguments, past settings and the commands that run another."""
    words = [unquote(t.text) for t in cmd if t.kind == "word"]
    k = 0
    while k < len(words):
        w = words[k]
        if re.match(r"^[A-Za-z_][A-Za-z0-9_]*=", w):
            k += 1
        elif w in WRAPPERS:
            k += 1
            while k < len(words) and (
                words[k].startswith("-") or (w == "env" and "=" in words[k])
            ):
                k += 2 if words[k] in VALUE_OPTIONS.get(w, ()) else 1
            if w == "timeout" and k < len(words):
                k += 1  # the duration
        else:
            break
    # Redirections go with their targets, written apart or not.
    kept, skip = [], False
    for w in words[k:]:
        if skip:
            skip = False
        elif re.fullmatch(r"\d*(<<<|<<-?|>>?|<|[<>]&|&>>?)", w):
            skip = True
        elif not re.match(r"^(\d*[<>]|&>)", w):
            kept.append(w)
    words = kept
    if words:
        words[0] = words[0].rsplit("/", 1)[-1]
    return words


def options_and_operands(args, with_value):
    """Short option letters (an option taking a value ends its cluster), long options, and the
    operands."""
    letters, longs, operands, k = "", [], [], 0
    while k < len(args):
        a = args[k]
        if a == "--":
            operands += args[k + 1 :]
            break
        if a.startswith("--"):
            longs.append(a)
        elif a.startswith("-") and len(a) > 1:
            for p, ch in enumerate(a[1:]):
                letters += ch
                if ch in with_value:
                    if p == len(a) - 2:
                        k += 1
                        if ch in "ef":
                            operands.append(args[k] if k < len(args) else "")
                    break
        else:
            operands.append(a)
        k += 1
    return letters, longs, operands


def sed_quits(args):
    letters, longs, operands = options_and_operands(args, "efl")
    scripts = [a.split("=", 1)[1] for a in longs if a.startswith("--expression=")]
    if "e" in letters:
        scripts += operands  # the -e values came first; files after them read nothing early
    elif operands:
        scripts.append(operands[0])
    return any(re.search(r"(^|[;{}\s0-9$/])[qQ]\s*\d*\s*($|[;}\s])", s) for s in scripts)


def awk_exits(args):
    _, _, operands = options_and_operands(args, "fvF")
    if not operands:
        return False
    program = operands[0]
    # What an END block does comes after all the input was read.
    while True:
        m = re.search(r"\bEND\s*\{", program)
        if not m:
            break
        depth, j = 1, m.end()
        while j < len(program) and depth:
            depth += {"{": 1, "}": -1}.get(program[j], 0)
            j += 1
        program = program[: m.start()] + program[j:]
    return re.search(r"\bexit\b", program) is not None


def leaves_early(cmd):
    """Whether the command, reading a pipe, may leave before the pipe's end."""
    if not cmd:
        return False
    t = cmd[0]
    if t.kind == "op" and t.text == "(":
        return group_leaves_early(cmd[1:-1])
    if t.kind == "word" and t.text in ("{", "if", "for", "select", "case"):
        return group_leaves_early(cmd[1:-1])
    if t.kind == "word" and t.text in ("while", "until"):
        return loop_leaves(cmd)
    words = command_words(cmd)
    if not words:
        return False
    name, args = words[0], words[1:]
    if name in ("head", "read", "cmp", "true", "false", ":"):
        return True
    if name in ("grep", "egrep", "fgrep", "zgrep"):
        letters, longs, _ = options_and_operands(args, "efmABCD")
        return bool(set(letters) & set("qmlL")) or any(
            re.match(r"--(quiet|silent|max-count|files-with)", a) for a in longs)
    if name == "sed":
        return sed_quits(args)
    if name in ("awk", "gawk", "mawk", "nawk"):
        return awk_exits(args)
    if name in ("mapfile", "readarray"):
        letters, _, _ = options_and_operands(args, "ndOsucC")
        return "n" in letters
    if name == "dd":
        return any(a.startswith("count=") for a in args)
    return False


DRAINERS = {"cat", "tail", "wc", "sort", "tee", "uniq", "tr", "cut", "md5sum", "sha256sum",
            "cksum", "od", "xxd", "base64"}


def drains(cmd):
    """Whether the command reads its input to the end."""
    if cmd and cmd[0].kind == "word" and cmd[0].text in ("while", "until"):
        return not loop_leaves(cmd)
    words = command_words(cmd)
    if not words or words[0] not in DRAINERS:
        return False
    _, _, operands = options_and_operands(words[1:], "nc")
    return words[0] == "tee" or all(o == "-" for o in operands)


def group_leaves_early(body):
    firsts = pipelines(body)
    for k, cmd in enumerate(firsts):
        if leaves_early(cmd) and not any(drains(c) for c in firsts[k + 1 :]):
            return True
    return False


def loop_leaves(cmd):
    """A while or until loop that breaks out, exits or returns before its input ends."""
    depth, at_start = 0, True
    for k, t in enumerate(cmd):
        if t.kind == "word" and at_start:
            if t.text in ("while", "until", "for", "select"):
                depth += 1
            elif t.text == "done":
                depth -= 1
            elif t.text in ("exit", "return"):
                return True
            elif t.text == "break":
                nxt = cmd[k + 1] if k + 1 < len(cmd) else None
                levels = int(nxt.text) if nxt and nxt.kind == "word" and nxt.text.isdigit() else 1
                if levels >= depth:
                    return True
        at_start = t.text in COMMAND_START
    return False


def early_pipes(text, makefile=False):
    """The lines of the pipes into a reader that may leave early."""
    if makefile:
        # Only the recipes are shell (a line after a tab, and the lines it continues); make's
        # '$$' is the shell's '$'.
        kept, kept_raw, recipe = [], "", False
        for ln in text.split("\n"):
            recipe = ln.startswith("\t") or (recipe and kept_raw.endswith("\\"))
            kept_raw = ln
            kept.append(re.sub(r"^\t[@+-]*", "", ln).replace("$$", "$") if recipe else "")
        text = "\n".join(kept)
    toks = tokens(text)
    hits = []
    for k, t in enumerate(toks):
        if t.kind == "op" and t.text in ("|", "|&"):
            j = k + 1
            while j < len(toks) and toks[j].kind == "op" and toks[j].text == "\n":
                j += 1
            if j < len(toks) and leaves_early(toks[j : command_end(toks, j)]):
                hits.append(t.line)
    return sorted(set(hits))


def main(files):
    found = False
    for f in files:
        with open(f, encoding="utf-8", errors="surrogateescape") as fh:
            text = fh.read()
        lines = text.split("\n")
        for line in early_pipes(text, makefile=f.endswith("Makefile")):
            print(f"{f}:{line}: {lines[line - 1].strip()}")
            found = True
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
