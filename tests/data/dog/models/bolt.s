{$DEFVAR}
LL = 10 {$X} ! Length
DD = 2 ! Diameter
NM$="M6" ! Thread
{$ENDDEF}
cut n.1, p[x(0), y(0)], p[x(LL), y(0)]
crk n.1, p[x(LL), y(0)], DD
fill crk 1
string p[x(0), y(1)], h(2.5), NM$
