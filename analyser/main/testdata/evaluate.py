"""Sends "CLCF" with the expression to the endpoint and prints the text that comes back."""
import os
import sys
import audalyx_ipc

folder, target, expression = sys.argv[1:4]
me = audalyx_ipc.Endpoint(folder, 'eval-%d' % os.getpid())
try:
    if audalyx_ipc.copydata(folder, target, 'CLCF', expression.encode('latin-1'), me.name) != 1:
        sys.exit(2)
    answer = me.receive(timeout=5.0, message=audalyx_ipc.WM_COPYDATA)
    if answer is None:
        sys.exit(3)
    print(answer['data'].rstrip(b'\0').decode('latin-1'))
finally:
    me.close()
