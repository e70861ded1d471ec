-- The inner procedure's form: shared variables, the pending values kept on an explicit stack.
local kn, ka = {}, {}
local nn, rr, dd = 0, 0, 0
local function pfib(n)
  nn = n
  if nn < 2 then rr = nn else
    dd = dd + 1; kn[dd] = nn
    pfib(kn[dd] - 1); ka[dd] = rr
    pfib(kn[dd] - 2); rr = rr + ka[dd]
    dd = dd - 1
  end
end
pfib(30)
print(rr)
