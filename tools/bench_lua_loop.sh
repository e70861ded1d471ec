#!/bin/sh
# Times the benchmark loop «S = S + I * 2» over 10^7 iterations in Lua 5.4, for comparison
# with bench_runtime_loop. Usage: tools/bench_lua_loop.sh [runs]
set -e
runs=${1:-5}
command -v lua5.4 >/dev/null || { echo "lua5.4 is not installed (Debian package lua5.4)" >&2; exit 1; }
lua5.4 - "$runs" <<'LUA'
local runs = tonumber(arg[1])
local best = math.huge
for _ = 1, runs do
  local t0 = os.clock()
  local s = 0
  for i = 1, 10000000 do s = s + i * 2 end
  local t = os.clock() - t0
  if t < best then best = t end
  assert(s == 100000010000000)
end
print(string.format("lua5.4 loop of 10^7: best of %d runs %.1f ms", runs, best * 1000))
LUA
