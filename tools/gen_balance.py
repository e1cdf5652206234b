#!/usr/bin/env python3
"""gen_balance.py: generates Tall Order's eleven balance tables into data/ and checks the pacing.

Every curve is computed with exact arithmetic (fractions and the decimal module), so the output is
the same byte for byte on every machine and Python version. After building the tables the script
plays them with a small simulation of an active player (tapping about three times a second, buying
the best next thing it can afford) and of an idle one (never tapping), prints when each tool is
owned, and fails when the opening misses its targets.

    python3 tools/gen_balance.py           write data/*.txt, print the simulation
    python3 tools/gen_balance.py --check   write nothing; fail if data/ differs from the output

Standard library only. docs/balance.md explains the curves and the targets.
"""
import argparse
import decimal
import math
import struct
import sys
from fractions import Fraction as Q
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
DATA_DIR = ROOT / "data"
EOL = "\r\n"  # the game splits its tables on CR LF only

# ---------------------------------------------------------------------------------------------
# The catalog. Names must be unique (saves and analytics find a tool by name); each is a thing
# with a shape that reads at a glance, from gym weights up to vehicles, buildings and sky bodies.

TOOL_NAMES = [
    "Dumbbell", "Kettlebell", "Barbell", "Tyre", "Anvil",
    "Atlas Stone", "Oil Drum", "Washing Machine", "Fridge", "Piano",
    "Motorbike", "Car", "Van", "Tractor", "Bus",
    "Lorry", "Fire Engine", "Tank", "Locomotive", "Yacht",
    "Jet Plane", "Submarine", "Lighthouse", "Cargo Ship", "Rocket",
    "Windmill", "Oil Rig", "Cruise Ship", "Castle", "Skyscraper",
    "Pyramid", "Iceberg", "Volcano", "Mountain", "Asteroid",
    "Moon", "Planet", "Ringed Planet", "Sun", "Black Hole",
]
TOOL_COUNT = len(TOOL_NAMES)
SPEED_ROWS = 30
EARNING_ROWS = 40
OFFLINE_ROWS = 31
HEIGHT_ROWS = 9550  # one row per lift value 0..9549; from 9550 on the game uses the formula

# Tool values: each tool pays value(k-1) * ratio(k); the ratio starts at 3 and eases towards 1.3,
# so the first tools feel like big steps and the late ones stay affordable in 64-bit gold.
VALUE_RATIO_TAIL = Q(13, 10)
VALUE_RATIO_EXTRA = Q(17, 10)
VALUE_RATIO_DECAY = Q(8, 10)

# Tool prices: tool 1 costs 10 (the tutorial's first purchase); each next tool costs the previous
# price times a ratio that starts at 10 and eases towards 1.5. Prices outgrow values, and the
# upgrades make up the difference, so the player keeps alternating between tools and upgrades.
FIRST_TOOL_PRICE = Q(10)
PRICE_RATIO_TAIL = Q(3, 2)
PRICE_RATIO_START = Q(10)
PRICE_RATIO_DECAY = Q(7, 10)

# Upgrade prices follow the tool price ladder: row l costs a share of the price of the tool at
# position 1 + l * pace, so each upgrade keeps pace with the tools it is bought alongside.
EARNING_SHARE, EARNING_PACE = Q(1, 2), Q(1)
SPEED_SHARE, SPEED_PACE = Q(3, 10), Q(4, 5)
OFFLINE_SHARE, OFFLINE_PACE = Q(1, 2), Q(6, 5)
MIN_UPGRADE_PRICE = 10  # the tutorial's first upgrade is affordable with the first sale

# Upgrade effects.
SPEED_FIRST = Q(2)          # seconds per lift at level 0 (1 s while tapping)
SPEED_FACTOR = Q(95, 100)   # each level lifts 5 % faster
EARNING_FACTOR = Q(11, 10)  # each level pays 10 % more per lift
OFFLINE_FIRST, OFFLINE_STEP = 10, 2  # percent of the idle rhythm paid while away: 10 % .. 70 %

# Height table: matches H(L) = powf(L * 1.13f, 0.436f) at L = 9550 in value and slope.
HEIGHT_AT_ZERO = "4.4"
HEIGHT_FACTOR = "1.13"
HEIGHT_EXPONENT = "0.436"

# Pacing targets checked by the simulation (seconds of active play).
FIRST_PURCHASE_LATEST = 60
BATTLE_TOOL = 5  # owning tool 5 makes the battle button usable
BATTLE_TOOL_EARLIEST, BATTLE_TOOL_LATEST = 8 * 60, 15 * 60

# ---------------------------------------------------------------------------------------------
# 32-bit float helpers, exact.


def f32_from_rational(q):
    """The 32-bit float nearest to the rational q (ties to even), as a Python float."""
    if q == 0:
        return 0.0
    sign = -1.0 if q < 0 else 1.0
    q = abs(q)
    e = q.numerator.bit_length() - q.denominator.bit_length()
    if q < Q(2) ** e:
        e -= 1
    e = max(e, -126)  # below the normal range the quantum stays 2^-149
    quantum = Q(2) ** (e - 23)
    n, rem = divmod(q, quantum)
    n = int(n)
    if rem * 2 > quantum or (rem * 2 == quantum and n % 2 == 1):
        n += 1
    value = math.ldexp(n, e - 23)
    if value >= 2.0 ** 128:
        raise OverflowError(f"{q} is beyond 32-bit float range")
    return sign * value


def f32(x):
    """A Python float rounded to 32-bit float (correct rounding; the value is exact in double)."""
    return struct.unpack("<f", struct.pack("<f", x))[0]


def f32_text(x):
    """The shortest decimal text that reads back as the 32-bit float x; '.' point, no exponent."""
    for digits in range(1, 10):
        text = "%.*g" % (digits, x)
        if "e" in text:
            text = format(decimal.Decimal(text), "f")
        if f32_from_rational(Q(text)) == x:
            return text
    raise AssertionError(f"no round-trip text for {x!r}")


def float_table_value(text):
    """What the game reads from a float table line."""
    return f32_from_rational(Q(text))


# ---------------------------------------------------------------------------------------------
# Curves.


def round_sig(q, sig=2):
    """Rounds a positive rational to `sig` significant digits (halves up); small values to whole."""
    if q < 10:
        return max(1, int(math.floor(q + Q(1, 2))))
    exponent = len(str(int(q))) - sig
    unit = 10 ** exponent
    return int(math.floor(q / unit + Q(1, 2))) * unit


def round_places(q, places):
    unit = Q(1, 10 ** places)
    return math.floor(q / unit + Q(1, 2)) * unit


def decimal_text(q, places):
    """A rational with at most `places` decimals as plain text without trailing zeros."""
    text = format(decimal.Decimal(q.numerator) / decimal.Decimal(q.denominator), f".{places}f")
    return text.rstrip("0").rstrip(".") if "." in text else text


def tool_values():
    exact = [Q(1)]
    for k in range(1, TOOL_COUNT):
        exact.append(exact[-1] * (VALUE_RATIO_TAIL + VALUE_RATIO_EXTRA * VALUE_RATIO_DECAY ** (k - 1)))
    return [round_sig(v) for v in exact]


def price_ladder():
    """Exact tool prices by position, continued a little past the last tool for the upgrades."""
    ladder = [Q(0), FIRST_TOOL_PRICE]
    for k in range(2, TOOL_COUNT + 16):
        ratio = PRICE_RATIO_TAIL + (PRICE_RATIO_START - PRICE_RATIO_TAIL) * PRICE_RATIO_DECAY ** (k - 2)
        ladder.append(ladder[-1] * ratio)
    return ladder


def ladder_at(ladder, x):
    """The ladder between two positions, linearly interpolated (x >= 1)."""
    i = math.floor(x)
    f = x - i
    return ladder[i] + (ladder[i + 1] - ladder[i]) * f


def tool_prices(ladder):
    return [0] + [round_sig(ladder[k]) for k in range(1, TOOL_COUNT)]


def upgrade_prices(ladder, rows, share, pace):
    return [max(MIN_UPGRADE_PRICE, round_sig(share * ladder_at(ladder, 1 + l * pace))) for l in range(rows)]


def speed_texts():
    return [decimal_text(round_places(SPEED_FIRST * SPEED_FACTOR ** l, 2), 2) for l in range(SPEED_ROWS)]


def earning_texts():
    return [decimal_text(round_places(EARNING_FACTOR ** l, 2), 2) for l in range(EARNING_ROWS)]


def offline_texts():
    return [str(OFFLINE_FIRST + OFFLINE_STEP * l) for l in range(OFFLINE_ROWS)]


def height_rows():
    """Rows 0..9549 of H(L) = A * (L + c)^0.436 + B: the formula's own curve, shifted and scaled
    so that it starts at 4.4 and reaches the formula at 9550 with the same value and slope."""
    ctx = decimal.Context(prec=50)
    D = lambda s: ctx.create_decimal(s)
    p = D(HEIGHT_EXPONENT)
    # The formula at its first lift value, as the game computes it in 32-bit floats.
    x = f32(9550.0 * float_table_value(HEIGHT_FACTOR))
    exponent32 = float_table_value(HEIGHT_EXPONENT)
    top = f32_from_rational(Q(ctx.power(D(repr(x)), D(repr(exponent32)))))
    F = D(repr(top))
    L = D(9550)
    slope = ctx.divide(ctx.multiply(p, F), L)  # d/dL (kL)^p = p * H / L
    start = D(HEIGHT_AT_ZERO)

    def start_for(c):  # the curve's value at 0 for an offset c, with value and slope fixed at 9550
        u = L + c
        return F + ctx.multiply(ctx.divide(F, L), ctx.multiply(u, ctx.power(ctx.divide(c, u), p) - 1))

    lo, hi = D(0), D(10) ** 7
    for _ in range(200):
        mid = (lo + hi) / 2
        if start_for(mid) > start:
            hi = mid
        else:
            lo = mid
    c = lo
    u = L + c
    A = ctx.divide(ctx.multiply(slope, ctx.power(u, 1 - p)), p)
    B = F - ctx.multiply(A, ctx.power(u, p))
    rows = []
    for lift in range(HEIGHT_ROWS):
        h = ctx.multiply(A, ctx.power(D(lift) + c, p)) + B
        rows.append(f32_from_rational(Q(h)))
    rows[0] = float_table_value(HEIGHT_AT_ZERO)
    shape = f"A = {float(A):.6f}, c = {float(c):.4f}, B = {float(B):.6f}"
    return rows, top, float(slope), shape


# ---------------------------------------------------------------------------------------------
# The tables as text.


def build_tables():
    values = tool_values()
    ladder = price_ladder()
    prices = tool_prices(ladder)
    heights, top, slope, shape = height_rows()
    tables = {
        "LiftToolName.txt": TOOL_NAMES,
        "LiftToolValue.txt": [str(v) for v in values],
        "LiftToolPrice.txt": [str(p) for p in prices],
        "LiftSpeedPrice.txt": [str(p) for p in upgrade_prices(ladder, SPEED_ROWS, SPEED_SHARE, SPEED_PACE)],
        "LiftSpeed.txt": speed_texts(),
        "EarningPrice.txt": [str(p) for p in upgrade_prices(ladder, EARNING_ROWS, EARNING_SHARE, EARNING_PACE)],
        "EarningValue.txt": earning_texts(),
        "OfflineIncomePrice.txt": [str(p) for p in upgrade_prices(ladder, OFFLINE_ROWS, OFFLINE_SHARE, OFFLINE_PACE)],
        "OfflineIncomePercent.txt": offline_texts(),
        "Lift.txt": [str(l) for l in range(HEIGHT_ROWS)],
        "high.txt": [f32_text(h) for h in heights],
    }
    return tables, top, slope, shape


def file_bytes(lines):
    return "".join(line + EOL for line in lines).encode("utf-8")


class Catalog:
    """The tables as the game reads them: integers, and floats rounded to 32 bits."""

    def __init__(self, tables):
        ints = lambda name: [int(t) for t in tables[name]]
        floats = lambda name: [float_table_value(Q(t)) for t in tables[name]]
        self.names = tables["LiftToolName.txt"]
        self.values = ints("LiftToolValue.txt")
        self.prices = ints("LiftToolPrice.txt")
        self.speed_prices = ints("LiftSpeedPrice.txt")
        self.speeds = floats("LiftSpeed.txt")
        self.earning_prices = ints("EarningPrice.txt")
        self.earnings = floats("EarningValue.txt")
        self.offline_prices = ints("OfflineIncomePrice.txt")
        self.offline_percents = floats("OfflineIncomePercent.txt")
        self.lifts = ints("Lift.txt")
        self.heights = floats("high.txt")


def check_tables(cat, top, slope):
    problems = []

    def need(ok, what):
        if not ok:
            problems.append(what)

    rising = lambda xs: all(a < b for a, b in zip(xs, xs[1:]))
    need(len(set(cat.names)) == len(cat.names), "tool names are not unique")
    need(all(n == n.strip() and n for n in cat.names), "a tool name is empty or padded")
    need(len(cat.names) >= 30, "fewer than 30 tools")
    need(rising(cat.values), "tool values do not rise")
    need(rising(cat.prices), "tool prices do not rise")
    for name, xs in (("speed", cat.speed_prices), ("earning", cat.earning_prices), ("offline", cat.offline_prices)):
        need(len(xs) >= 30, f"{name} table has fewer than 30 rows")
        need(all(a <= b for a, b in zip(xs, xs[1:])), f"{name} prices fall")
    need(all(a > b for a, b in zip(cat.speeds, cat.speeds[1:])), "lift speeds do not get faster")
    need(rising(cat.earnings) and cat.earnings[0] == 1.0, "earnings do not rise from 1")
    need(rising(cat.offline_percents), "offline percents do not rise")
    everything = cat.values + cat.prices + cat.speed_prices + cat.earning_prices + cat.offline_prices
    need(max(everything) < 2 ** 53, "a value or price is too large")  # also far inside 64 bits
    need(cat.lifts == list(range(HEIGHT_ROWS)), "height rows are not 0..9549")
    need(cat.heights[0] == f32(4.4), "height at 0 is not 4.4")
    need(rising(cat.heights), "heights do not rise")
    last_step = top - cat.heights[-1]
    need(abs(last_step - slope) < slope * 0.01, "the height table jumps at 9550")
    return problems


# ---------------------------------------------------------------------------------------------
# Simulation: the lift cycle and the shop as the game runs them.

PHYSICS_STEP = f32(0.02)  # the engine's fixed step, as the 32-bit float it is
TAPS_PER_SECOND = 3       # an active player taps three times a second
AUTO_LIFT_DELAY = 1       # seconds from the end of a lift to the next automatic lift
TAP_DIVISOR = 2.0         # tapping halves the lift duration
# Simulated time runs in exact integer ticks in which both the physics step and the tap interval
# are whole numbers, so lifts and taps line up the same way on every machine.
TICKS_PER_SECOND = TAPS_PER_SECOND * Q(PHYSICS_STEP).denominator
PHYSICS_STEP_TICKS = int(Q(PHYSICS_STEP) * TICKS_PER_SECOND)
TAP_TICKS = TICKS_PER_SECOND // TAPS_PER_SECOND


def reward(earning, value):
    """Lift points of one lift: round half to even of earning x value (x muscle 1), in floats."""
    return int(round(f32(earning * f32(float(value)))))


_steps = {}


def lift_steps(duration):
    """Physics steps of one lift: the bar fills by step / duration per step, in 32-bit floats."""
    if duration not in _steps:
        increment = f32(PHYSICS_STEP / duration)
        fill, steps = 0.0, 0
        while fill < 1.0:
            fill = f32(fill + increment)
            steps += 1
        _steps[duration] = steps
    return _steps[duration]


class Player:
    def __init__(self, cat, active):
        self.cat, self.active = cat, active
        self.tool = self.speed = self.earning = self.offline = 0
        self.lift = self.gold = 0
        self._rates = {}

    def duration(self, speed_level):
        divisor = TAP_DIVISOR if self.active else 1.0
        return f32(self.cat.speeds[speed_level] * f32(1.0 / divisor))

    def rate(self, tool, speed, earning):
        """Expected lift points per second, for choosing what to buy."""
        key = (tool, speed, earning)
        if key not in self._rates:
            cycle = lift_steps(self.duration(speed)) * PHYSICS_STEP
            cycle += 0.5 / TAPS_PER_SECOND if self.active else AUTO_LIFT_DELAY  # mean wait for a tap
            self._rates[key] = reward(self.cat.earnings[earning], self.cat.values[tool]) / cycle
        return self._rates[key]

    def best_next(self):
        """The purchase with the largest relative gain in income per gold."""
        cat, now = self.cat, self.rate(self.tool, self.speed, self.earning)
        options = []
        if self.tool + 1 < len(cat.values):
            options.append(("tool", cat.prices[self.tool + 1], (self.tool + 1, self.speed, self.earning)))
        if self.speed + 1 < len(cat.speeds):
            options.append(("speed", cat.speed_prices[self.speed], (self.tool, self.speed + 1, self.earning)))
        if self.earning + 1 < len(cat.earnings):
            options.append(("earning", cat.earning_prices[self.earning], (self.tool, self.speed, self.earning + 1)))
        if not options:
            return None
        return max(options, key=lambda o: (self.rate(*o[2]) / now - 1) / o[1])

    def pay(self, price):
        """Sells the lift points when the gold alone is not enough (1 gold per lift point)."""
        if self.gold + self.lift < price:
            return False
        if self.gold < price:
            self.gold += self.lift
            self.lift = 0
        self.gold -= price
        return True

    def shop(self, now, log):
        while True:
            bought = False
            choice = self.best_next()
            if choice and self.pay(choice[1]):
                kind, _, (self.tool, self.speed, self.earning) = choice
                log.append((now, kind, self.tool, self.speed, self.earning, self.offline))
                bought = True
            # Offline levels are a side purchase: bought when cheap next to the current goal.
            goal = choice[1] if choice else 0
            cat = self.cat
            if self.offline + 1 < len(cat.offline_percents) and cat.offline_prices[self.offline] * 4 <= goal:
                if self.pay(cat.offline_prices[self.offline]):
                    self.offline += 1
                    log.append((now, "offline", self.tool, self.speed, self.earning, self.offline))
                    bought = True
            if not bought:
                return


def simulate(cat, active, horizon):
    """Plays until every tool is owned or the horizon passes; answers the purchase log."""
    player, log = Player(cat, active), []
    ticks, end = 0, horizon * TICKS_PER_SECOND
    while ticks < end and player.tool + 1 < len(cat.values):
        steps = lift_steps(player.duration(player.speed))
        player.lift += reward(cat.earnings[player.earning], cat.values[player.tool])  # paid half way
        ticks += steps * PHYSICS_STEP_TICKS
        player.shop(ticks / TICKS_PER_SECOND, log)
        if active:  # the next tap after the lift has ended starts the next lift
            ticks = (ticks // TAP_TICKS + 1) * TAP_TICKS
        else:
            ticks += AUTO_LIFT_DELAY * TICKS_PER_SECOND
    return log, ticks / TICKS_PER_SECOND


def tool_times(log):
    times = {0: 0.0}
    for now, kind, tool, *_ in log:
        if kind == "tool":
            times[tool] = now
    return times


def clock(seconds):
    seconds = int(round(seconds))
    h, rest = divmod(seconds, 3600)
    return f"{h}:{rest // 60:02d}:{rest % 60:02d}" if h else f"{rest // 60}:{rest % 60:02d}"


def report(cat):
    """Prints the simulation and answers the list of missed targets."""
    problems = []
    horizon = 200 * 3600
    runs = {}
    for active in (True, False):
        runs[active] = simulate(cat, active, horizon)
    active_log, active_end = runs[True]
    first = active_log[0] if active_log else None
    tools = {True: tool_times(runs[True][0]), False: tool_times(runs[False][0])}
    print("Simulated active player (taps 3/s) and idle player (never taps), both buying the best next thing.")
    if first:
        what = f"tool {first[2]} ({cat.names[first[2]]})" if first[1] == "tool" else f"a {first[1]} level"
        print(f"First purchase: {what} at {first[0]:.1f} s")
    battle = tools[True].get(BATTLE_TOOL)
    if battle is not None:
        print(f"Tool {BATTLE_TOOL} ({cat.names[BATTLE_TOOL]}) owned at {clock(battle)} (active), "
              f"{clock(tools[False].get(BATTLE_TOOL, float('nan')))} (idle)")
    print(f"{'tool':>4}  {'name':<16}{'value':>12}{'price':>16}   {'active':>9}  speed/earn/off   {'idle':>9}")
    levels = {}
    for now, kind, tool, speed, earning, offline in active_log:
        if kind == "tool":
            levels[tool] = (speed, earning, offline)
    for k, name in enumerate(cat.names):
        a = tools[True].get(k)
        i = tools[False].get(k)
        s, e, o = levels.get(k, (0, 0, 0))
        print(f"{k:>4}  {name:<16}{cat.values[k]:>12}{cat.prices[k]:>16}   "
              f"{clock(a) if a is not None else '-':>9}    {s:>2}/{e:>2}/{o:>2}       "
              f"{clock(i) if i is not None else '-':>9}")
    print(f"Every tool owned after {clock(tools[True].get(len(cat.names) - 1, active_end))} of active play, "
          f"{clock(tools[False].get(len(cat.names) - 1, runs[False][1]))} of idle play.")
    if not first or first[0] > FIRST_PURCHASE_LATEST:
        problems.append(f"first purchase later than {FIRST_PURCHASE_LATEST} s")
    if battle is None or not BATTLE_TOOL_EARLIEST <= battle <= BATTLE_TOOL_LATEST:
        problems.append(f"tool {BATTLE_TOOL} not owned between {clock(BATTLE_TOOL_EARLIEST)} and "
                        f"{clock(BATTLE_TOOL_LATEST)} of active play")
    return problems


# ---------------------------------------------------------------------------------------------


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="compare with data/ instead of writing")
    args = parser.parse_args()

    tables, top, slope, shape = build_tables()
    cat = Catalog(tables)
    print(f"Height rows: H(L) = A * (L + c)^{HEIGHT_EXPONENT} + B with {shape}; row 9549 = {cat.heights[-1]}, "
          f"formula at 9550 = {top} (step {top - cat.heights[-1]:.7f}, slope {slope:.7f})")
    problems = check_tables(cat, top, slope)
    problems += report(cat)

    if args.check:
        for name, lines in tables.items():
            path = DATA_DIR / name
            if not path.exists() or path.read_bytes() != file_bytes(lines):
                problems.append(f"data/{name} differs from the generator's output")
    else:
        DATA_DIR.mkdir(exist_ok=True)
        for name, lines in tables.items():
            (DATA_DIR / name).write_bytes(file_bytes(lines))
        print(f"Wrote {len(tables)} tables to {DATA_DIR.relative_to(ROOT)}/")

    for problem in problems:
        print(f"BALANCE PROBLEM: {problem}", file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
