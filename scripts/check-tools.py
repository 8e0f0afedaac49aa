#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""check-tools.py [--packages FILE] [--no-base] [FILE...]: every command the checks call comes
from a package that scripts/setup.sh --test installs (with what those depend on) or that every
Debian system has (priority required). A tool installed by hand on one machine would make the
checks pass there and fail on the next, so such a call fails this check, which takes a second.

The commands are read from the shell scripts (by default the test command, .ci/run, scripts/,
tests/ and debian/rules) in command position: first words, after a pipe, a ; or &&, inside $( ),
sh -c and eval strings, and after the wrappers that run a command (env, exec, timeout, setpriv,
wait_for, ...), and from execlp calls of the C++ tests. Words that are not programs on this
machine are not judged: the clean-root check (scripts/ci-clean-root.sh) finds those.
  --packages FILE  the package list instead of setup.sh's (for the check's own test)
  --no-base        without the packages every system has (for the check's own test)
"""
import os
import re
import shlex
import shutil
import subprocess
import sys

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Bash's own, never a program even where a file of the name exists.
BUILTINS = set("""alias bg bind break builtin caller cd command compgen complete compopt continue declare
dirs disown echo enable eval exec exit export false fc fg getopts hash help history jobs kill let local
logout mapfile popd printf pushd pwd read readarray readonly return set shift shopt source suspend test
times trap true type typeset ulimit umask unalias unset wait [ [[ ]] ]] . :""".split())
KEYWORDS = set("if then else elif fi do done while until for in case esac select function time ! { } ( )".split())
# Wrappers: the command they run follows their options; the number is how many plain words
# (a duration, a count) come first.
WRAPPERS = {"env": 0, "exec": 0, "timeout": 1, "setpriv": 0, "sudo": 0, "nice": 0, "xargs": 0,
            "strace": 0, "setsid": 0, "command": 0, "unshare": 0, "wait_for": 1, "builtin": 0}
# Options of the wrappers that take a value in the next word.
OPTION_ARGS = {"strace": {"-e", "-o", "-p", "-s", "-u"}, "timeout": {"-s", "-k", "--signal", "--kill-after"},
               "xargs": {"-n", "-I", "-d", "-P", "-L", "-a", "-E", "-s"}, "env": {"-u", "-C", "-S"},
               "setpriv": set(), "unshare": {"--propagation"}}
# Called only where it exists, to install: setup.sh cannot install it, and says so without it.
EXEMPT = {"sudo": "scripts/setup.sh uses it only where it is there, to install"}
OPERATORS = {"|", "||", "&", "&&", ";", ";;", "(", ")", "|&", ";&", ";;&", "\n"}


def default_files():
    files = [os.path.join(TOP, f) for f in ("test.sh", "play.sh", ".ci/run", "debian/rules")]
    for folder in ("scripts", "tests"):
        for root, _, names in os.walk(os.path.join(TOP, folder)):
            files += [os.path.join(root, n) for n in names if n.endswith((".sh", ".cpp"))]
    return sorted(f for f in files if os.path.isfile(f))


def scan_nested(code, i, opening, closing):
    """From just inside an opening bracket (of "$(" or "${"), the index just past its closing one,
    and the code inside: brackets of its kind and quotes nest."""
    depth, j = 1, i
    while j < len(code):
        c = code[j]
        if c == "\\":
            j += 2
            continue
        if c == "'":
            j = code.find("'", j + 1) + 1 or len(code)
            continue
        if c == '"':
            j, _ = scan_double(code, j + 1)
            continue
        if c == opening:
            depth += 1
        elif c == closing:
            depth -= 1
            if depth == 0:
                return j + 1, code[i:j]
        j += 1
    return j, code[i:j]


def scan_paren(code, i):
    """From just inside a "$(" or "(", the index just past its ")", and the code inside."""
    return scan_nested(code, i, "(", ")")


def scan_brace(code, i):
    """From just inside a "${", the index just past its "}"."""
    return scan_nested(code, i, "{", "}")[0]


def scan_double(code, i):
    """From just inside a double quote, the index past its end, and the $( ) codes inside."""
    subs, j = [], i
    while j < len(code):
        c = code[j]
        if c == "\\":
            j += 2
            continue
        if c == '"':
            return j + 1, subs
        if code.startswith("$(", j):
            j, inner = scan_paren(code, j + 2)
            subs.append(inner)
            continue
        if code.startswith("${", j):
            j = scan_brace(code, j + 2)
            continue
        if c == "`":
            k = code.find("`", j + 1)
            subs.append(code[j + 1:k])
            j = k + 1 if k > 0 else len(code)
            continue
        j += 1
    return j, subs


def tokens(code):
    """The words and operators of the shell code, each with the $( ) codes inside it."""
    out, i, n = [], 0, len(code)
    while i < n:
        c = code[i]
        if c in " \t\r":
            i += 1
        elif c == "\\" and code.startswith("\\\n", i):
            i += 2
        elif c == "\n":
            out.append(("\n", []))
            i += 1
        elif c == "#":
            while i < n and code[i] != "\n":
                i += 1
        elif c in ";&|()<>":
            j = i
            while j < n and code[j] in ";&|<>" and (j == i or code[j - 1] not in "()"):
                j += 1
            if j == i:
                j = i + 1
            out.append((code[i:j], []))
            i = j
        else:
            j, subs = i, []
            while j < n and code[j] not in " \t\r\n;&|<>" and not (code[j] in "()" and j == i):
                c = code[j]
                if c == "\\":
                    j += 2
                elif c == "'":
                    j = code.find("'", j + 1) + 1 or n
                elif c == '"':
                    j, inner = scan_double(code, j + 1)
                    subs += inner
                elif code.startswith("$(", j):
                    j, inner = scan_paren(code, j + 2)
                    subs.append(inner)
                elif code.startswith("${", j):
                    j = scan_brace(code, j + 2)
                elif c == "`":
                    k = code.find("`", j + 1)
                    subs.append(code[j + 1:k])
                    j = k + 1 if k > 0 else n
                elif c in "()":
                    break
                else:
                    j += 1
            out.append((code[i:j], subs))
            i = j
    return out


def unquote(word):
    try:
        parts = shlex.split(word)
    except ValueError:
        return word
    return parts[0] if len(parts) == 1 else word


def commands(code, functions):
    """(name, line) of each word in command position in the shell code."""
    found = []
    pairs = tokens(code)
    toks = [t for t, _ in pairs]
    expect = True  # the next word is in command position
    case_patterns = 0  # inside case ... in, until the )
    wrapper = None
    skip = 0
    redirect = False
    for t, subs in pairs:
        for inner in subs:
            found += commands(inner, functions)
        if re.fullmatch(r"[0-9]*[<>]+&?", t) or t in ("<", ">"):
            redirect = True  # the next word is a file
            continue
        if redirect and not re.fullmatch(r"[;&|()\n]+", t):
            redirect = False
            continue
        redirect = False
        if t in (";;", ";&", ";;&") and case_patterns < 0:
            case_patterns = -case_patterns  # after ;; the next pattern
        if case_patterns > 0:
            if t == ")":
                case_patterns = -case_patterns
                expect = True
            elif t == "esac":
                case_patterns = 0
            continue
        if t in OPERATORS or re.fullmatch(r"[;&|()<>]+", t):
            expect = True
            wrapper = None
            continue
        if not expect:
            if t == "esac":
                case_patterns = 0
            continue
        if t == "case":
            case_patterns = 1
            expect = False
            continue
        if case_patterns < 0 and t == "esac":
            case_patterns = 0
            continue
        if t in KEYWORDS:
            continue
        if skip:
            skip -= 1
            continue
        word = unquote(t)
        if re.match(r"^[A-Za-z_][A-Za-z0-9_]*(\[[^]]*\])?\+?=", word):
            # An assignment; an array's first word may be a command run later through it.
            m = re.match(r"^[A-Za-z_][A-Za-z0-9_]*\+?=\((.*)", t)
            if m and m.group(1):
                first = unquote(m.group(1).rstrip(")").split()[0]) if m.group(1).rstrip(")").split() else ""
                if first:
                    found.append(first)
            continue
        if re.match(r'^"?\$\{[A-Za-z_][A-Za-z0-9_]*\[@\]\}"?$', t):
            continue  # "${wrapper[@]}": what follows is the command
        if wrapper is not None and word.startswith("-"):
            if word in OPTION_ARGS.get(wrapper, set()):
                skip = 1
            continue
        if wrapper == "env" and "=" in word:
            continue
        found.append(word)
        if word in WRAPPERS:
            wrapper = word
            skip = WRAPPERS[word]
            continue
        expect = False
        wrapper = None
    # The code of sh -c, bash -c and eval strings.
    for i, t in enumerate(toks):
        if t in ("sh", "bash") and i + 2 < len(toks) and toks[i + 1] == "-c":
            found += commands(unquote(toks[i + 2]), functions)
        elif t == "eval" and i + 1 < len(toks):
            found += commands(unquote(toks[i + 1]), functions)
    return [w for w in found if w not in functions]


def called(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    if path.endswith(".cpp"):
        return set(re.findall(r'\bexec[lv]p\(\s*"([^"]+)"', text))
    if path.endswith("/rules"):  # make: the recipes' lines are shell
        text = "\n".join(line[1:] for line in text.splitlines() if line.startswith("\t"))
    # Here-documents hold text, not code.
    text = re.sub(r"<<-?\s*'?(\w+)'?[^\n]*\n.*?\n\s*\1\n", "\n", text, flags=re.S)
    return set(commands(text, FUNCTIONS))


def function_names(files):
    names = set()
    for path in files:
        if path.endswith((".sh", "/run", "/rules")) or path.endswith("test.sh"):
            with open(path, encoding="utf-8", errors="replace") as f:
                names |= set(re.findall(r"^\s*(?:function\s+)?([A-Za-z_][A-Za-z0-9_-]*)\s*\(\)", f.read(), re.M))
    return names


def installed():
    """name -> (depends, priority) of every installed package, and virtual name -> providers."""
    out = subprocess.run(["dpkg-query", "-W", "-f", "${db:Status-Abbrev}\t${Package}\t${Pre-Depends}, ${Depends}\t"
                          "${Provides}\t${Priority}\n"], capture_output=True, text=True, check=True).stdout
    pkgs, provides = {}, {}
    for line in out.splitlines():
        status, name, deps, prov, prio = (line.split("\t") + [""] * 5)[:5]
        if not status.startswith("ii"):
            continue
        alternatives = []
        for dep in deps.split(","):
            names = [re.sub(r"[\s(:].*", "", a.strip()) for a in dep.split("|") if a.strip()]
            if names:
                alternatives.append(names)
        pkgs[name] = (alternatives, prio)
        for p in prov.split(","):
            p = re.sub(r"[\s(].*", "", p.strip())
            if p:
                provides.setdefault(p, []).append(name)
    return pkgs, provides


def closure(roots, pkgs, provides):
    seen, todo = set(), list(roots)
    while todo:
        name = todo.pop()
        for real in [name] if name in pkgs else provides.get(name, []):
            if real in seen:
                continue
            seen.add(real)
            for alternatives in pkgs[real][0]:
                # The first alternative that is installed, as apt took it.
                for a in alternatives:
                    if a in pkgs or a in provides:
                        todo.append(a)
                        break
    return seen


def owners(paths):
    """path -> package of the files, trying each path as dpkg may know it (merged /usr,
    alternatives), all in one question to dpkg."""
    candidates = {}
    for path in paths:
        forms = [path, os.path.realpath(path)]
        forms += [f[4:] if f.startswith("/usr/") else "/usr" + f for f in forms]
        candidates[path] = forms
    asked = sorted({f for forms in candidates.values() for f in forms})
    r = subprocess.run(["dpkg-query", "-S"] + asked, capture_output=True, text=True)
    owner_of = {}
    for line in r.stdout.splitlines():
        if line.startswith("diversion") or ": " not in line:
            continue
        package, _, file = line.rpartition(": ")
        owner_of.setdefault(file, package.split(",")[0].split(":")[0].strip())
    result = {}
    for path, forms in candidates.items():
        for f in forms:
            if f in owner_of:
                result[path] = owner_of[f]
                break
    return result


def main(argv):
    listed, base, files = None, True, []
    i = 0
    while i < len(argv):
        if argv[i] == "--packages":
            listed = open(argv[i + 1]).read().split()
            i += 2
        elif argv[i] == "--no-base":
            base = False
            i += 1
        else:
            files.append(os.path.abspath(argv[i]))
            i += 1
    files = files or default_files()
    if listed is None:
        listed = subprocess.run([os.path.join(TOP, "scripts/setup.sh"), "--list"], capture_output=True, text=True,
                                check=True).stdout.split()
    global FUNCTIONS
    FUNCTIONS = function_names(files + [os.path.join(TOP, "scripts", f) for f in os.listdir(os.path.join(TOP, "scripts"))])
    pkgs, provides = installed()
    roots = set(listed)
    if base:
        roots |= {n for n, (_, prio) in pkgs.items() if prio == "required"} | {"apt"}
    allowed = closure(roots, pkgs, provides)

    calls = {}  # program path -> (name, files)
    for path in files:
        for name in called(path):
            if name in BUILTINS or name in KEYWORDS or name in EXEMPT or "$" in name or not name:
                continue
            program = shutil.which(name) if "/" not in name else (name if os.access(name, os.X_OK) else None)
            if not program or not program.startswith(("/usr/", "/bin/", "/sbin/")):
                continue  # not a program here, or one of the project's own
            calls.setdefault(program, (name, set()))[1].add(os.path.relpath(path, TOP))
    owner = owners(sorted(calls))
    bad = []
    for program, (name, where) in sorted(calls.items()):
        package = owner.get(program)
        if package is None or package not in allowed:
            bad.append("%s calls %s (%s, %s), which no package of scripts/setup.sh --test brings: add its package there"
                       % (", ".join(sorted(where)), name, program,
                          "package " + package if package else "a file of no package"))
    for line in bad:
        print("check-tools: " + line, file=sys.stderr)
    if bad:
        return 1
    print("check-tools: the %d programs the checks call all come from scripts/setup.sh --test's packages "
          "or the base system" % len(calls))
    return 0


FUNCTIONS = set()
if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
