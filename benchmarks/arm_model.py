#!/usr/bin/env python3
"""The boost's speed on ARM processors, modelled where no ARM machine is.

Takes every innermost vector loop of the NEON DSP functions out of the built
library (the toolchain's objdump), names the form each one computes from the
library's debug information (the inlined boostWhileUnchanged<Lanes,
CHANNELS, FORM> that its code comes from), takes the loop of the peer
(arm_peer.cpp, an 8.8 fixed-point gain, built by the same compiler), and
runs llvm-mca on each for several processor models. Prints the modelled
cycles per sample of every loop and its ratio to the peer's, and judges the
bars: every loop of a form at most BAR times the peer on every model, and a
loop for factors below 1 at most FRACTION_BARS on the models it names (the
loops that the compiler makes of the samples done one at a time, which take
only a buffer's ends and factors no percentage gives, are shown, not judged).

On 32-bit ARM the Thumb-2 IT instructions, which llvm-mca does not read, are
left out and the instructions they make conditional modelled as plain ones.

llvm-mca models the pipelines alone: it knows nothing of caches, memory or
branch prediction (every load hits, every branch falls through as written),
so the figures are the loops' cost in the core, not a measured speed. A load
or store that writes its base register back makes llvm-mca 14 wait for the
store's data at the next access, which no core does: each is modelled as the
access and an add, in both the boost's loops and the peer's.

  arm_model.py --set aarch64|arm --library LIB --peer PEER.o --objdump OBJDUMP
               --symbolizer LLVM_SYMBOLIZER --mca LLVM_MCA [--dwarfdump LLVM_DWARFDUMP] [--bar 2.0]
Exits 0 with the bar judged either way (as the x86 benchmark does), 2 when
the model cannot be made.
"""
import argparse
import re
import subprocess
import sys

# The forms of the boost's lanes (src/audio/boost_forms.h), by their bits.
FORMS = {1: "zero", 2: "fraction", 3: "whole one", 4: "pack", 5: "one by one", 6: "signed", 7: "wide"}
TERMS = {8: "negative", 16: "has fraction", 32: "low word"}
WIDE_SHIFTS = [0, 1, 2, 3, 4, 5, 6, 7, 8, 15]
# The settings of the x86 benchmark's rows (in range 70 % / -29 %, clips
# 150 % and 300 %, inverts -100 %), by the channels and NEON form they take
# (the wide form's shift 0 for factors below 1, 1 for 1.5).
EXAMPLES = {
    (1, 7): "70 %",
    (2, 7): "70 % / -29 %",
    (1, 7 | 64): "150 %",
    (2, 7 | 64): "150 %",
    (1, 3 | 8): "-100 %",
    (2, 3 | 8): "-100 %",
    (1, 4): "300 %",
    (2, 4): "300 %",
}
# The bars: every loop at most BAR (--bar) times the peer on every model; a
# loop of a form for factors below 1 in magnitude (the wide form without a
# shift) at most these times on the models named.
FRACTION_BARS = {"cortex-a55": 1.5, "apple-m1": 1.5, "cortex-a57": 1.8}


def is_fraction_form(form):
    kind = form & 7
    return (kind == 7 and form // 64 == 0) or kind in (2, 6)
MODELS = {
    "aarch64": (["-mtriple=aarch64"], ["cortex-a55", "cortex-a57", "apple-m1"]),
    # Cortex-A57 also in 32-bit code, as 32-bit boards on A72 cores run it;
    # LLVM's Cortex-A9 model gives NEON the A15's figures, and it has none
    # of the A7 or A53 for 32-bit code.
    "arm": (["-mtriple=thumbv7a", "-mattr=+neon"], ["cortex-a15", "cortex-a57"]),
}
DSP_FUNCTIONS = ["monoBoostDspNeon", "stereoBoostDspNeon"]
PEER_FUNCTION = "kelvraArmPeer"


def run(command):
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        raise RuntimeError(f"{' '.join(command)} failed:\n{result.stderr}")
    return result.stdout


def form_name(form):
    name = FORMS.get(form & 7, f"form {form & 7}")
    if (form & 7) == 7:
        return f"{name}, shift {WIDE_SHIFTS[(form // 64) & 15]}"
    terms = [text for bit, text in TERMS.items() if form & bit]
    return name + (" (" + ", ".join(terms) + ")" if terms else "")


def disassemble(objdump, binary, symbol, dwarfdump=None):
    """(address, mnemonic, operands) of each instruction of the function,
    found by its symbol or, with dwarfdump, between the bounds its debug
    information gives (lld's PE images have a PDB record, no symbols)."""
    if dwarfdump:
        entry = run([dwarfdump, f"--name={symbol}", "--debug-info", binary])
        bounds = re.search(r"DW_AT_low_pc\s+\((0x[0-9a-f]+)\)\s+DW_AT_high_pc\s+\((0x[0-9a-f]+)\)", entry)
        if not bounds:
            raise RuntimeError(f"no bounds of {symbol} in the debug information of {binary}")
        selection = [f"--start-address={bounds.group(1)}", f"--stop-address={bounds.group(2)}"]
    else:
        selection = [f"--disassemble={symbol}"]
    code = []
    for line in run([objdump, "-d", "--no-show-raw-insn", *selection, binary]).splitlines():
        match = re.match(r"^\s*([0-9a-f]+):\t(\S+)\s*(.*)$", line)
        if match:
            operands = re.sub(r"\s*(//|@|;).*$", "", match.group(3)).strip()
            code.append((int(match.group(1), 16), match.group(2), operands))
    if not code:
        raise RuntimeError(f"no code for {symbol} in {binary}")
    return code


BRANCH = re.compile(r"^(b|b\.\w+|bc\.\w+|cbn?z|tbn?z|b(eq|ne|cs|hs|cc|lo|mi|pl|vs|vc|hi|ls|ge|lt|gt|le)?(\.[nw])?)$")


def branch_target(mnemonic, operands):
    if not BRANCH.match(mnemonic):
        return None
    match = re.search(r"(?:^|[ ,])(?:0x)?([0-9a-f]+)(?: <[^>]*>)?$", operands)
    return int(match.group(1), 16) if match else None


def stored_samples(mnemonic, operands):
    """The 16-bit samples a vector store writes, or 0."""
    if re.match(r"^(str|stur)$", mnemonic) and re.match(r"^q\d+,", operands):
        return 8
    if mnemonic == "stp" and re.match(r"^q\d+, q\d+,", operands):
        return 16
    if mnemonic.startswith("st1"):
        registers = re.match(r"^\{([^}]*)\}", operands)
        if registers:
            # aarch64: {v0.16b} or {v0.8h, v1.8h}; ARMv7: {d16-d17} or {d16, d17}.
            parts = registers.group(1).replace(" ", "").split(",")
            count = 0
            for part in parts:
                span = re.match(r"^d(\d+)-d(\d+)$", part)
                count += (int(span.group(2)) - int(span.group(1)) + 1) * 8 if span else (16 if part.startswith("v") else 8)
            return count // 2
    if mnemonic.startswith("vst1"):
        registers = re.match(r"^\{([^}]*)\}", operands)
        count = 0
        for part in registers.group(1).replace(" ", "").split(","):
            span = re.match(r"^d(\d+)-d(\d+)$", part)
            count += (int(span.group(2)) - int(span.group(1)) + 1) * 8 if span else 8
        return count // 2
    return 0


UNCONDITIONAL = re.compile(r"^(b(\.[nw])?|br|ret|bx|pop)$")


def innermost_loops(code):
    """[(first index, last index)] of every loop that holds no other: a
    branch back to an earlier instruction, over a body that it can run
    through, leaving only by conditional branches (an exit of a check that
    branches back to code before the loop is no loop of its own)."""
    index_of = {address: i for i, (address, _, _) in enumerate(code)}
    loops = []
    for i, (address, mnemonic, operands) in enumerate(code):
        target = branch_target(mnemonic, operands)
        if target is None or target > address or target not in index_of:
            continue
        first = index_of[target]
        body = code[first:i]
        if any(UNCONDITIONAL.match(m) and (branch_target(m, o) is None or not target <= branch_target(m, o) <= address)
               for _, m, o in body):
            continue
        loops.append((first, i))
    return [loop for loop in loops
            if not any(other != loop and loop[0] <= other[0] and other[1] <= loop[1] for other in loops)]


def without_write_back(mnemonic, operands, width_of):
    """The instruction as llvm-mca should see it: an access that writes its
    base back becomes the access and an add."""
    post = re.match(r"^(.*)\[(\w+)\], #(-?(?:0x)?[0-9a-f]+)$", operands)  # aarch64 post-index
    if post:
        return [f"{mnemonic} {post.group(1)}[{post.group(2)}]", f"add {post.group(2)}, {post.group(2)}, #{post.group(3)}"]
    post_register = re.match(r"^(\{.*\}), \[(\w+)\], (\w+)$", operands)
    if post_register:
        return [f"{mnemonic} {post_register.group(1)}, [{post_register.group(2)}]",
                f"add {post_register.group(2)}, {post_register.group(2)}, {post_register.group(3)}"]
    pre = re.match(r"^(.*)\[(\w+), #(-?(?:0x)?[0-9a-f]+)\]!$", operands)  # aarch64 pre-index
    if pre:
        return [f"add {pre.group(2)}, {pre.group(2)}, #{pre.group(3)}", f"{mnemonic} {pre.group(1)}[{pre.group(2)}]"]
    arm = re.match(r"^(\{.*\}), \[(\w+)(:\d+)?\]!$", operands)  # ARMv7 vld1/vst1 with write-back
    if arm:
        return [f"{mnemonic} {arm.group(1)}, [{arm.group(2)}]",
                f"add {arm.group(2)}, {arm.group(2)}, #{width_of(operands)}"]
    return [f"{mnemonic} {operands}".strip()]


def register_bytes(operands):
    registers = re.match(r"^\{([^}]*)\}", operands)
    count = 0
    for part in registers.group(1).replace(" ", "").split(","):
        span = re.match(r"^d(\d+)-d(\d+)$", part)
        count += (int(span.group(2)) - int(span.group(1)) + 1) * 8 if span else (16 if part.startswith("q") else 8)
    return count


CONDITION = re.compile(r"^(.+?)(eq|ne|cs|hs|cc|lo|mi|pl|vs|vc|hi|ls|ge|lt|gt|le)(\.[nw])?$")


def loop_text(code, first, last):
    """The loop for llvm-mca, which reads no Thumb-2 IT block: the it is
    left out and the instructions it makes conditional are modelled as
    unconditional ones, which cost the same."""
    lines = []
    conditional = 0
    for address, mnemonic, operands in code[first:last + 1]:
        if re.match(r"^it[te]{0,3}$", mnemonic):
            conditional = len(mnemonic) - 1
            continue
        if conditional:
            conditional -= 1
            match = CONDITION.match(mnemonic)
            if match:
                mnemonic = match.group(1) + (match.group(3) or "")
        if branch_target(mnemonic, operands) is not None:
            # A branch to where it stands: llvm-mca reads no control flow.
            operands = re.sub(r"(?:^|(?<=[ ,]))(?:0x)?[0-9a-f]+(?: <[^>]*>)?$", ".", operands)
        lines.extend(without_write_back(mnemonic, operands, register_bytes))
    return "\n".join(lines) + "\n"


def mca_cycles(mca, arguments, cpu, text):
    """Cycles per iteration of the loop in llvm-mca's steady state."""
    result = subprocess.run([mca, *arguments, f"-mcpu={cpu}", "-iterations=1000"], input=text,
                            capture_output=True, text=True)
    if result.returncode != 0:
        raise RuntimeError(result.stderr.strip().splitlines()[0] if result.stderr.strip() else "llvm-mca failed")
    iterations = int(re.search(r"^Iterations:\s+(\d+)", result.stdout, re.M).group(1))
    cycles = int(re.search(r"^Total Cycles:\s+(\d+)", result.stdout, re.M).group(1))
    return cycles / iterations


def form_of(symbolizer, library, address, dwarfdump=None):
    """(channels, form) of the boostWhileUnchanged instance that the code at
    address was inlined from: its name as llvm-symbolizer prints it, or
    mangled as llvm-dwarfdump's lookup gives the inline chain."""
    if dwarfdump:
        frames = run([dwarfdump, f"--lookup={address}", library])
    else:
        frames = run([symbolizer, "--inlining", f"--obj={library}", hex(address)])
    match = re.search(r"boostWhileUnchanged<\(anonymous namespace\)::\w+, (\d+)u?, (\d+)u?>", frames) or \
        re.search(r"19boostWhileUnchangedI\w+?ELj(\d+)ELj(\d+)E", frames)
    if match:
        return (int(match.group(1)), int(match.group(2)))
    # The samples done one at a time, which the compiler may vectorize.
    if re.search(r"boostSampleExact", frames):
        return (0, 0)
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    for name in ("set", "library", "peer", "objdump", "symbolizer", "mca"):
        parser.add_argument("--" + name, required=True)
    parser.add_argument("--dwarfdump", help="find the DSP functions by their debug information (PE images)")
    parser.add_argument("--bar", type=float, default=2.0)
    parser.add_argument("--loops", action="store_true", help="also print each loop as llvm-mca reads it")
    args = parser.parse_args()
    mca_arguments, cpus = MODELS[args.set]

    peer_code = disassemble(args.objdump, args.peer, PEER_FUNCTION)
    peer_loops = [loop for loop in innermost_loops(peer_code)
                  if sum(stored_samples(m, o) for _, m, o in peer_code[loop[0]:loop[1] + 1])]
    if len(peer_loops) != 1:
        raise RuntimeError(f"the peer has {len(peer_loops)} vector loops, not one")
    first, last = peer_loops[0]
    peer_text = loop_text(peer_code, first, last)
    peer_samples = sum(stored_samples(m, o) for _, m, o in peer_code[first:last + 1])

    loops = []  # (function, channels, form, samples per turn, text)
    for function in DSP_FUNCTIONS:
        code = disassemble(args.objdump, args.library, function, args.dwarfdump)
        for first, last in innermost_loops(code):
            samples = sum(stored_samples(m, o) for _, m, o in code[first:last + 1])
            if not samples:
                continue  # the samples done one at a time
            # The first instruction whose inline chain names the form: some
            # (a load merged with another's) carry only part of the chain.
            named = None
            for address, _, _ in code[first:last + 1]:
                named = form_of(args.symbolizer, args.library, address, args.dwarfdump)
                if named:
                    break
            if not named:
                raise RuntimeError(f"{function}: no form for the loop at {code[first][0]:x} in the debug information")
            channels = named[0] or (2 if function.startswith("stereo") else 1)
            loops.append((function, channels, named[1], samples, loop_text(code, first, last)))
    if not loops:
        raise RuntimeError("no vector loop found in the DSP functions")

    print(f"ARM model: llvm-mca cycles per 16-bit sample of each innermost vector loop, and over the peer "
          f"(8.8 fixed point, {peer_samples} samples a turn); pipelines only: no cache, memory or branch behaviour")
    worst = 0.0
    worst_fraction = {}  # per model, the worst loop of a form for factors below 1
    unread = []
    header = f"{'loop':58}" + "".join(f"{cpu:>24}" for cpu in cpus)
    print(header)
    peer_cycles = {}
    row = f"{'peer':58}"
    for cpu in cpus:
        try:
            peer_cycles[cpu] = mca_cycles(args.mca, mca_arguments, cpu, peer_text) / peer_samples
            row += f"{peer_cycles[cpu]:>16.3f}        "
        except RuntimeError as error:
            unread.append(f"{cpu}: the peer: {error}")
            row += f"{'not read':>24}"
    print(row)
    for function, channels, form, samples, text in sorted(loops, key=lambda loop: (loop[1], loop[2])):
        example = EXAMPLES.get((channels, form))
        if form:
            label = f"{'stereo' if channels == 2 else 'mono'} {form_name(form)}" + (f", {example}" if example else "")
        else:
            # Not judged: only the samples at a buffer's ends, and factors
            # that no percentage gives, take it.
            label = f"{'stereo' if channels == 2 else 'mono'} one at a time, vectorized by the compiler"
        row = f"{label:58}"
        for cpu in cpus:
            if cpu not in peer_cycles:
                row += f"{'-':>24}"
                continue
            try:
                cycles = mca_cycles(args.mca, mca_arguments, cpu, text) / samples
            except RuntimeError as error:
                unread.append(f"{cpu}: {label}: {error}")
                row += f"{'not read':>24}"
                continue
            ratio = cycles / peer_cycles[cpu]
            if form:
                worst = max(worst, ratio)
                if is_fraction_form(form):
                    worst_fraction[cpu] = max(worst_fraction.get(cpu, 0.0), ratio)
            row += f"{cycles:>10.3f} {ratio:>6.2f}x peer"
        print(row)
        if args.loops:
            print("    " + text.strip().replace("\n", "\n    "))
    for note in unread:
        print(f"not modelled: {note}")
    if not peer_cycles:
        print("llvm-mca reads none of this code: nothing modelled")
        return 2
    within = worst <= args.bar
    for cpu, bar in FRACTION_BARS.items():
        if cpu in worst_fraction:
            fraction_within = worst_fraction[cpu] <= bar
            within = within and fraction_within
            print(f"worst loop for factors below 1 on {cpu}: {worst_fraction[cpu]:.2f}x the peer, "
                  f"{'within' if fraction_within else 'OVER'} the bar of {bar:.1f}x")
    print(f"worst loop {worst:.2f}x the peer on {', '.join(peer_cycles)}: {'within' if worst <= args.bar else 'OVER'} "
          f"the bar of {args.bar:.1f}x")
    print("every loop within its bars" if within else "A LOOP MISSES ITS BAR")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except RuntimeError as error:
        print(f"arm_model: {error}", file=sys.stderr)
        sys.exit(2)
