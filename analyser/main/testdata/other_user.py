"""Run as another user: a "CLCF" to the endpoint must get no answer. Prints "refused" or
"answered"."""
import sys
import audalyx_ipc as ipc

folder, target = sys.argv[1:3]
try:
    result = ipc.copydata(folder, target, 'CLCF', b'1+2')
except OSError as e:
    result = None
print('answered' if result is not None else 'refused')
