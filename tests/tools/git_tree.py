"""What the tools' tests share: a small git tree made for one case, and a
check run on it."""
import subprocess
import sys
import tempfile
from pathlib import Path


def run_on_tree(check, files):
    """Runs the script `check` on a git tree holding `files` (path -> text),
    the tree given as its one argument: (status, output)."""
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            (Path(root) / path).parent.mkdir(parents=True, exist_ok=True)
            (Path(root) / path).write_text(text)
        subprocess.run(["git", "init", "-q", root], check=True)
        subprocess.run(["git", "-C", root, "add", "."], check=True)
        done = subprocess.run([sys.executable, str(check), root], capture_output=True, text=True)
        return done.returncode, done.stdout
