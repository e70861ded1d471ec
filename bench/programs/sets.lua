local s, set = 0, { 0 }
for k = 1, 50 do
  for i = 1, 30000 do set[i] = i end
  for i = 1, 30000 do s = s + set[i] end
end
print(#set .. " " .. string.format("%.0f", s))
