"""Record files of every kind for the time-series tests, and the comparison of what a database
holds for one of them with its Record view list (`velmora-cli rows --csv`): the same times, each
value equal to the list's cell at the precision the list shows, and no sample where the list
shows none (a quantity the kind does not record, a dew point of 0 %RH)."""
import csv
import io
import math
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from record_files import SIZE, record_file  # noqa: E402  (record files of every kind)

TZ = "Europe/Berlin"
KINDS = range(1, 9)
INTERVAL = 30
WITH_HUMIDITY = {1, 2, 4, 5, 7, 8}
# Display units other than the base ones, so that the exports' base units are checked:
# Fahrenheit with the second pressure unit (kinds 2, 4, 8), mmHg for kind 5.
UNIT_FLAGS = {2: 0x11, 4: 0x11, 5: 0x20, 8: 0x11}
# Where the row with humidity 0 (no dew point) lies.
DRY_ROW = 5

PRESSURE_FROM_HPA = {
    "mbar": lambda v: v, "hPa": lambda v: v, "kPa": lambda v: v / 10,
    "psi": lambda v: v / 68.95, "PSI": lambda v: v / 68.95,
    "mmHg": lambda v: v * 0.7500617, "inHg": lambda v: v * 0.029533,
}


def serial(kind):
    return "VB-%07d" % kind


def start_of(kind):
    """Each kind a day apart: the recordings never share a block of the database."""
    return 1_700_000_000 + kind * 86_400


def recording(kind, count=40):
    """A record file of `kind` with its own serial number, and humidity 0 in row DRY_ROW."""
    data = bytearray(record_file(kind, count, start=start_of(kind), interval=INTERVAL))
    data[9:19] = serial(kind).encode()
    data[8 + 56] = UNIT_FLAGS.get(kind, 0)
    if kind in WITH_HUMIDITY:
        at = 96 + DRY_ROW * SIZE[kind]
        data[at + 1] = 0
        data[at + 2] &= 0x0F
    return bytes(data)


def set_zone():
    os.environ["TZ"] = TZ
    time.tzset()


def run_cli(cli, *args):
    r = subprocess.run([cli, *args], capture_output=True, text=True, env=dict(os.environ, TZ=TZ))
    if r.returncode != 0:
        raise AssertionError("velmora-cli %s failed: %s" % (" ".join(args), r.stderr))
    return r.stdout


def columns_of(headers):
    """Field (metric name without "velmora_") and conversion from the base unit to the list's
    unit of every value column. Kind 5, the one list with "DiffP", shows its tenths reading
    and its flow under "Noise(dB)" and "CO2(PPM)"."""
    kind5 = "DiffP" in headers
    pressure = next((h[3:-1] for h in headers if h.startswith("AP(")), "hPa")
    to_pressure = PRESSURE_FROM_HPA[pressure]
    out = []
    for h in headers[2:]:
        if h.startswith("TEMP(") or h.startswith("DP("):
            conv = (lambda c: c * 1.8 + 32) if "\u2109" in h else (lambda c: c)
            out.append(("temperature_celsius" if h.startswith("TEMP(") else "dew_point_celsius",
                        conv))
        elif h == "HUMI(%RH)":
            out.append(("relative_humidity_ratio", lambda r: r * 100))
        elif h.startswith("AP("):
            out.append(("air_pressure_pascals", lambda pa: to_pressure(pa / 100)))
        elif h == "DiffP":
            out.append(("differential_pressure_pascals", lambda pa: to_pressure(pa / 100)))
        elif h == "Noise(dB)":
            out.append(("auxiliary_reading" if kind5 else "noise_level_decibels", None))
        elif h == "CO2(PPM)":
            out.append(("flow" if kind5 else "co2_ppm", None))
        elif h == "Altitude(m)":
            out.append(("altitude_meters", None))
        else:
            raise AssertionError("unexpected column %r" % h)
    return out


def list_rows(cli, path):
    """The list of `rows --csv`: {field: {time: cell text}} for the finite cells, and the
    fields of every value column with their conversions."""
    rows = list(csv.reader(io.StringIO(run_cli(cli, "rows", path, "--csv"))))
    headers = rows[0]
    fields = columns_of(headers)
    cells = {f: {} for f, _ in fields}
    for row in rows[1:]:
        if not row[0]:
            continue  # Max, Min, Avg
        t = int(time.mktime(time.strptime(row[1], "%d/%m/%y %H:%M:%S")))
        for (field, _), text in zip(fields, row[2:]):
            if math.isfinite(float(text)):
                cells[field][t] = text
    return cells, dict(fields)


def compare(test, cells, conversions, stored):
    """`stored` is {field: {time: value in base units}} as a database gives it back."""
    test.assertEqual(set(stored), set(cells), "the quantities stored")
    for field, expected in cells.items():
        got = stored[field]
        test.assertEqual(sorted(got), sorted(expected), "the times of %s" % field)
        conv = conversions[field] or (lambda v: v)
        for t, text in expected.items():
            decimals = len(text.split(".")[1]) if "." in text else 0
            shown = conv(got[t])
            test.assertLessEqual(abs(shown - float(text)),
                                 0.5 * 10 ** -decimals + 1e-6 * max(1.0, abs(float(text))),
                                 "%s at %d: %r shown as %s" % (field, t, got[t], text))
