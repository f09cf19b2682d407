"""Holds the instance locks of the numbers given (all 40 without numbers) until killed; prints
"held" once they are held."""
import fcntl
import os
import sys
import time

folder = sys.argv[1]
numbers = [int(n) for n in sys.argv[2:]] or range(40)
os.makedirs(folder, mode=0o700, exist_ok=True)
files = []
for n in numbers:
    f = open(os.path.join(folder, 'Audalyx%d.lock' % n), 'a')
    fcntl.flock(f, fcntl.LOCK_EX | fcntl.LOCK_NB)
    files.append(f)
print('held', flush=True)
time.sleep(600)
