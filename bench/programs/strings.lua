local s, n = "", 0
for i = 1, 1000000 do
  s = s .. "x"
  if #s >= 100 then n = n + #s; s = "" end
end
print(n)
