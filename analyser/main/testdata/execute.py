"""Sends "CLEC" with the command line to the endpoint; exits 0 when it was queued."""
import sys
import audalyx_ipc

folder, target, line = sys.argv[1:4]
sys.exit(0 if audalyx_ipc.copydata(folder, target, 'CLEC', line.encode('latin-1')) == 1 else 1)
