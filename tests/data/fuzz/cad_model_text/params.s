{$DEFVAR}
  L=25.5              {$X}    {$H}     ! length
  N=1,2,3;2
  M=L*2
  S$=abc
no value
{$ENDDEF}

p11=x(L),y(0)
