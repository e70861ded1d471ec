[LINES]!Thin lines at 45 degrees
45, 0,0, 0,3.175
[CROSS]!Lines crossing at right angles
45, 0,0, 0,3.175
135, 0,0, 0,3.175
[BRICK]!Brick wall
0, 0,0, 0,6.35
90, 0,0, 6.35,6.35, 6.35,-6.35
[DASHDOT]!Dashes and dots
0, 0,0, 0,4, 5,-2,0,-2
[STEEL]!Steel: pairs of close lines
45, 0,0, 0,3.175
45, 0,0.8, 0,3.175
[EARTH]!Earth: short dashes
0, 0,0, 2,2, 3,-1
