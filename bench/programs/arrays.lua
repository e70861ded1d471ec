local a = {}
local s = 0
for k = 1, 5 do
  for i = 1, 1000000 do a[i] = i * 0.5 + k end
  for i = 1, 1000000 do s = s + a[i] end
end
print(string.format("%.0f", s))
