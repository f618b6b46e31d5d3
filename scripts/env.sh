# Sourced by the scripts: the project's own virtual environment under build/,
# so that several checkouts on one machine never share an installed kelmon.
VENV="${KELMON_VENV:-$(pwd)/build/venv}"
if [ ! -x "$VENV/bin/python" ]; then
  python3 -m venv --system-site-packages "$VENV"
fi
PY="$VENV/bin/python"
# ccache keys an object on the paths in its command line: with them taken relative
# to the checkouts' parent, one checkout's objects serve every other on the machine.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$(pwd)")}"
