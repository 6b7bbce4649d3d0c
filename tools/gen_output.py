"""Writing of generated sources: a temporary file renamed over the output, so
an interrupted build never leaves half a file."""
import os


def write_output(path, text):
    os.makedirs(os.path.dirname(path) or '.', exist_ok=True)
    tmp = path + '.tmp'
    with open(tmp, 'w') as f:
        f.write(text)
    os.replace(tmp, path)
