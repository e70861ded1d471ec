local pt = { x = 0, y = 0, n = 0 }
for i = 1, 5000000 do pt.x = pt.x + i; pt.y = pt.y + pt.x * 0.001; pt.n = pt.n + 1 end
print(pt.n .. " " .. string.format("%.0f", pt.x))
