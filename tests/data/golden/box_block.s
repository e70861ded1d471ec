{$DEFVAR}
xx=0  {$X}  ! X
yy=0  {$Y}  ! Y
xx1=0  {$X}  ! X1
yy1=40  {$Y}  ! Y1
xx2=10  {$X}  ! X2
yy2=40  {$Y}  ! Y2
xx3=20  {$X}  ! X3
yy3=40  {$Y}  ! Y3
xx4=0  {$X}  ! X4
yy4=20  {$Y}  ! Y4
xx5=10  {$X}  ! X5
yy5=20  {$Y}  ! Y5
xx6=20  {$X}  ! X6
yy6=20  {$Y}  ! Y6
xx7=0  {$X}  ! X7
yy7=0  {$Y}  ! Y7
xx8=10  {$X}  ! X8
yy8=0  {$Y}  ! Y8
xx9=20  {$X}  ! X9
yy9=0  {$Y}  ! Y9
aa=0  {$A}  ! ”гол поворота
{$ENDDEF}

p.11=x.xx, y.yy

proc setP1
  xx1=xx+(0)
  yy1=yy+(40)
  if aa<>0 then begin
    p.1=x.xx1, y.yy1
    p.1=p.11, m(m[p.11, p.1]), a(a[p.11, p.1]+aa)
    xx1=x[p.1]
    yy1=y[p.1]
  end
  kcadVar "", "xx1", xx1
  kcadVar "", "yy1", yy1
return

proc setP2
  xx2=xx+(10)
  yy2=yy+(40)
  if aa<>0 then begin
    p.2=x.xx2, y.yy2
    p.2=p.11, m(m[p.11, p.2]), a(a[p.11, p.2]+aa)
    xx2=x[p.2]
    yy2=y[p.2]
  end
  kcadVar "", "xx2", xx2
  kcadVar "", "yy2", yy2
return

proc setP3
  xx3=xx+(20)
  yy3=yy+(40)
  if aa<>0 then begin
    p.3=x.xx3, y.yy3
    p.3=p.11, m(m[p.11, p.3]), a(a[p.11, p.3]+aa)
    xx3=x[p.3]
    yy3=y[p.3]
  end
  kcadVar "", "xx3", xx3
  kcadVar "", "yy3", yy3
return

proc setP4
  xx4=xx+(0)
  yy4=yy+(20)
  if aa<>0 then begin
    p.4=x.xx4, y.yy4
    p.4=p.11, m(m[p.11, p.4]), a(a[p.11, p.4]+aa)
    xx4=x[p.4]
    yy4=y[p.4]
  end
  kcadVar "", "xx4", xx4
  kcadVar "", "yy4", yy4
return

proc setP5
  xx5=xx+(10)
  yy5=yy+(20)
  if aa<>0 then begin
    p.5=x.xx5, y.yy5
    p.5=p.11, m(m[p.11, p.5]), a(a[p.11, p.5]+aa)
    xx5=x[p.5]
    yy5=y[p.5]
  end
  kcadVar "", "xx5", xx5
  kcadVar "", "yy5", yy5
return

proc setP6
  xx6=xx+(20)
  yy6=yy+(20)
  if aa<>0 then begin
    p.6=x.xx6, y.yy6
    p.6=p.11, m(m[p.11, p.6]), a(a[p.11, p.6]+aa)
    xx6=x[p.6]
    yy6=y[p.6]
  end
  kcadVar "", "xx6", xx6
  kcadVar "", "yy6", yy6
return

proc setP7
  xx7=xx+(0)
  yy7=yy+(0)
  if aa<>0 then begin
    p.7=x.xx7, y.yy7
    p.7=p.11, m(m[p.11, p.7]), a(a[p.11, p.7]+aa)
    xx7=x[p.7]
    yy7=y[p.7]
  end
  kcadVar "", "xx7", xx7
  kcadVar "", "yy7", yy7
return

proc setP8
  xx8=xx+(10)
  yy8=yy+(0)
  if aa<>0 then begin
    p.8=x.xx8, y.yy8
    p.8=p.11, m(m[p.11, p.8]), a(a[p.11, p.8]+aa)
    xx8=x[p.8]
    yy8=y[p.8]
  end
  kcadVar "", "xx8", xx8
  kcadVar "", "yy8", yy8
return

proc setP9
  xx9=xx+(20)
  yy9=yy+(0)
  if aa<>0 then begin
    p.9=x.xx9, y.yy9
    p.9=p.11, m(m[p.11, p.9]), a(a[p.11, p.9]+aa)
    xx9=x[p.9]
    yy9=y[p.9]
  end
  kcadVar "", "xx9", xx9
  kcadVar "", "yy9", yy9
return

param$=""
kcadVar param$
if (param$="xx1+yy1") or (param$="xx1") or (param$="yy1") then begin
  xx=xx1-(0)
  yy=yy1-(40)
  if aa<>0 then begin
    p.1=x.xx1, y.yy1
    p.11=x.xx, y.yy
    p.11=p.1, m(m[p.1, p.11]), a(a[p.1, p.11]+aa)
    xx=x[p.11]
    yy=y[p.11]
  end
  kcadVar "", "xx", xx
  kcadVar "", "yy", yy
  setP2
  setP3
  setP4
  setP5
  setP6
  setP7
  setP8
  setP9
end else
if (param$="xx2+yy2") or (param$="xx2") or (param$="yy2") then begin
  xx=xx2-(10)
  yy=yy2-(40)
  if aa<>0 then begin
    p.2=x.xx2, y.yy2
    p.11=x.xx, y.yy
    p.11=p.2, m(m[p.2, p.11]), a(a[p.2, p.11]+aa)
    xx=x[p.11]
    yy=y[p.11]
  end
  kcadVar "", "xx", xx
  kcadVar "", "yy", yy
  setP1
  setP3
  setP4
  setP5
  setP6
  setP7
  setP8
  setP9
end else
if (param$="xx3+yy3") or (param$="xx3") or (param$="yy3") then begin
  xx=xx3-(20)
  yy=yy3-(40)
  if aa<>0 then begin
    p.3=x.xx3, y.yy3
    p.11=x.xx, y.yy
    p.11=p.3, m(m[p.3, p.11]), a(a[p.3, p.11]+aa)
    xx=x[p.11]
    yy=y[p.11]
  end
  kcadVar "", "xx", xx
  kcadVar "", "yy", yy
  setP1
  setP2
  setP4
  setP5
  setP6
  setP7
  setP8
  setP9
end else
if (param$="xx4+yy4") or (param$="xx4") or (param$="yy4") then begin
  xx=xx4-(0)
  yy=yy4-(20)
  if aa<>0 then begin
    p.4=x.xx4, y.yy4
    p.11=x.xx, y.yy
    p.11=p.4, m(m[p.4, p.11]), a(a[p.4, p.11]+aa)
    xx=x[p.11]
    yy=y[p.11]
  end
  kcadVar "", "xx", xx
  kcadVar "", "yy", yy
  setP1
  setP2
  setP3
  setP5
  setP6
  setP7
  setP8
  setP9
end else
if (param$="xx5+yy5") or (param$="xx5") or (param$="yy5") then begin
  xx=xx5-(10)
  yy=yy5-(20)
  if aa<>0 then begin
    p.5=x.xx5, y.yy5
    p.11=x.xx, y.yy
    p.11=p.5, m(m[p.5, p.11]), a(a[p.5, p.11]+aa)
    xx=x[p.11]
    yy=y[p.11]
  end
  kcadVar "", "xx", xx
  kcadVar "", "yy", yy
  setP1
  setP2
  setP3
  setP4
  setP6
  setP7
  setP8
  setP9
end else
if (param$="xx6+yy6") or (param$="xx6") or (param$="yy6") then begin
  xx=xx6-(20)
  yy=yy6-(20)
  if aa<>0 then begin
    p.6=x.xx6, y.yy6
    p.11=x.xx, y.yy
    p.11=p.6, m(m[p.6, p.11]), a(a[p.6, p.11]+aa)
    xx=x[p.11]
    yy=y[p.11]
  end
  kcadVar "", "xx", xx
  kcadVar "", "yy", yy
  setP1
  setP2
  setP3
  setP4
  setP5
  setP7
  setP8
  setP9
end else
if (param$="xx7+yy7") or (param$="xx7") or (param$="yy7") then begin
  xx=xx7-(0)
  yy=yy7-(0)
  if aa<>0 then begin
    p.7=x.xx7, y.yy7
    p.11=x.xx, y.yy
    p.11=p.7, m(m[p.7, p.11]), a(a[p.7, p.11]+aa)
    xx=x[p.11]
    yy=y[p.11]
  end
  kcadVar "", "xx", xx
  kcadVar "", "yy", yy
  setP1
  setP2
  setP3
  setP4
  setP5
  setP6
  setP8
  setP9
end else
if (param$="xx8+yy8") or (param$="xx8") or (param$="yy8") then begin
  xx=xx8-(10)
  yy=yy8-(0)
  if aa<>0 then begin
    p.8=x.xx8, y.yy8
    p.11=x.xx, y.yy
    p.11=p.8, m(m[p.8, p.11]), a(a[p.8, p.11]+aa)
    xx=x[p.11]
    yy=y[p.11]
  end
  kcadVar "", "xx", xx
  kcadVar "", "yy", yy
  setP1
  setP2
  setP3
  setP4
  setP5
  setP6
  setP7
  setP9
end else
if (param$="xx9+yy9") or (param$="xx9") or (param$="yy9") then begin
  xx=xx9-(20)
  yy=yy9-(0)
  if aa<>0 then begin
    p.9=x.xx9, y.yy9
    p.11=x.xx, y.yy
    p.11=p.9, m(m[p.9, p.11]), a(a[p.9, p.11]+aa)
    xx=x[p.11]
    yy=y[p.11]
  end
  kcadVar "", "xx", xx
  kcadVar "", "yy", yy
  setP1
  setP2
  setP3
  setP4
  setP5
  setP6
  setP7
  setP8
end else begin
  setP1
  setP2
  setP3
  setP4
  setP5
  setP6
  setP7
  setP8
  setP9
end
kcadVar hide "xx", "yy"
kcadVar visible, off, "xx", "yy"
setLine 3
cut p[x(0), y(0)], p[x(1), y(1)]
