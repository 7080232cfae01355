#!/usr/bin/python3
"""Writes the contacts example's CSV files: customers, states and orders.

The records come from a fixed seed, so every build makes the same files and a test can
rely on their values: `generate.py OUTDIR [CUSTOMERS [ORDERS]]`.
"""

import csv
import datetime
import os
import random
import sys

STATES = [
    ("AL", "Alabama"), ("AK", "Alaska"), ("AZ", "Arizona"), ("AR", "Arkansas"),
    ("CA", "California"), ("CO", "Colorado"), ("CT", "Connecticut"), ("DE", "Delaware"),
    ("FL", "Florida"), ("GA", "Georgia"), ("HI", "Hawaii"), ("ID", "Idaho"),
    ("IL", "Illinois"), ("IN", "Indiana"), ("IA", "Iowa"), ("KS", "Kansas"),
    ("KY", "Kentucky"), ("LA", "Louisiana"), ("ME", "Maine"), ("MD", "Maryland"),
    ("MA", "Massachusetts"), ("MI", "Michigan"), ("MN", "Minnesota"), ("MS", "Mississippi"),
    ("MO", "Missouri"), ("MT", "Montana"), ("NE", "Nebraska"), ("NV", "Nevada"),
    ("NH", "New Hampshire"), ("NJ", "New Jersey"), ("NM", "New Mexico"), ("NY", "New York"),
    ("NC", "North Carolina"), ("ND", "North Dakota"), ("OH", "Ohio"), ("OK", "Oklahoma"),
    ("OR", "Oregon"), ("PA", "Pennsylvania"), ("RI", "Rhode Island"), ("SC", "South Carolina"),
    ("SD", "South Dakota"), ("TN", "Tennessee"), ("TX", "Texas"), ("UT", "Utah"),
    ("VT", "Vermont"), ("VA", "Virginia"), ("WA", "Washington"), ("WV", "West Virginia"),
    ("WI", "Wisconsin"), ("WY", "Wyoming"),
]

FIRST = ["Ada", "Brian", "Carla", "David", "Elena", "Frank", "Grace", "Henry", "Irene", "James",
         "Karen", "Louis", "Maria", "Nathan", "Olivia", "Peter", "Quinn", "Rosa", "Samuel", "Tina",
         "Victor", "Wendy", "Xavier", "Yvonne", "Zachary"]
LAST = ["Adams", "Baker", "Carter", "Dalton", "Ellis", "Foster", "Garcia", "Harper", "Irwin",
        "Jensen", "Keller", "Lopez", "Morgan", "Nolan", "Owens", "Parker", "Quincy", "Reyes",
        "Sutton", "Turner", "Underwood", "Vargas", "Walsh", "Young", "Zimmerman"]
STREETS = ["Oak", "Maple", "Cedar", "Pine", "Elm", "Lake", "Hill", "Park", "Main", "River"]
KINDS = ["Street", "Avenue", "Road", "Lane", "Drive"]
CITIES = ["Springfield", "Riverton", "Fairview", "Greenville", "Madison", "Georgetown",
          "Franklin", "Clinton", "Salem", "Ashland"]
CATEGORIES = ["Retail", "Wholesale", "Online", "Partner"]
NOTES = ["Prefers calls in the morning.", "Pays by cheque.", "Asked for the new catalogue.",
         "Moved here last year.", ""]


def customers(rng, count):
    for number in range(1, count + 1):
        born = datetime.date(1940, 1, 1) + datetime.timedelta(days=rng.randrange(365 * 60))
        balance = rng.randrange(-500000, 5000000) / 100
        yield {
            "NAME": f"{rng.choice(LAST)}, {rng.choice(FIRST)}",
            "STREET": f"{rng.randrange(1, 9999)} {rng.choice(STREETS)} {rng.choice(KINDS)}",
            "CITY": rng.choice(CITIES),
            "STATE": rng.choice(STATES)[1],
            "PHONE": f"{rng.randrange(200, 999)}{rng.randrange(200, 999)}{rng.randrange(0, 10000):04d}",
            "BIRTHDAY": born.strftime("%Y%m%d"),
            "BALANCE": f"{balance:.2f}",
            "ACTIVE": "T" if rng.random() < 0.8 else "F",
            "CATEGORY": rng.choice(CATEGORIES),
            "NOTES": rng.choice(NOTES),
            "CUSTNO": str(number),
        }


def orders(rng, count, customer_count):
    for number in range(1, count + 1):
        placed = datetime.date(2020, 1, 1) + datetime.timedelta(days=rng.randrange(365 * 5))
        yield {
            "ORDERNO": str(number),
            "CUSTNO": str(rng.randrange(1, customer_count + 1)),
            "PLACED": placed.strftime("%Y%m%d"),
            "AMOUNT": f"{rng.randrange(100, 100000) / 100:.2f}",
        }


def write(path, fields, rows):
    with open(path, "w", newline="", encoding="utf-8") as out:
        writer = csv.DictWriter(out, fieldnames=fields, lineterminator="\n")
        writer.writeheader()
        writer.writerows(rows)


def main(argv):
    if len(argv) < 2 or len(argv) > 4:
        sys.stderr.write("usage: generate.py OUTDIR [CUSTOMERS [ORDERS]]\n")
        return 2
    folder = argv[1]
    customer_count = int(argv[2]) if len(argv) > 2 else 2000
    order_count = int(argv[3]) if len(argv) > 3 else 20000
    os.makedirs(folder, exist_ok=True)
    rng = random.Random(1989)
    write(os.path.join(folder, "customers.csv"),
          ["CUSTNO", "NAME", "STREET", "CITY", "STATE", "PHONE", "BIRTHDAY", "BALANCE", "ACTIVE",
           "CATEGORY", "NOTES"],
          customers(rng, customer_count))
    write(os.path.join(folder, "states.csv"), ["CODE", "NAME"],
          ({"CODE": code, "NAME": name} for code, name in STATES))
    write(os.path.join(folder, "orders.csv"), ["ORDERNO", "CUSTNO", "PLACED", "AMOUNT"],
          orders(rng, order_count, customer_count))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
