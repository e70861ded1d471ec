/* The rights the database holds itself, run after planning.sql (and again on a database made
   before it: every statement here may run twice).

   On a server each planner attaches with an account of its own, named as its user code in
   DEF_USERS. Such an account reads every table; it changes objects, links, attribute values and
   documents only as its user's rights allow, checked here by triggers, whatever program sends
   the statement; users, groups, rights, the metadata and the workplaces change only under the
   role PLANNING_ADMIN. The database's owner, SYSDBA and the holders of PLANNING_ADMIN or
   RDB$ADMIN are its administrators, whom no trigger checks. An account that is no user of
   DEF_USERS reads and changes nothing but its own sessions.

   On the embedded engine the server checks no password: whoever opens the file may name any
   account, the owner too, so there the file's permissions are the only guard. */

set sql dialect 3;
set autoddl off;
set term ^ ;

execute block as
begin
  if (not exists(select 1 from RDB$ROLES r where r.RDB$ROLE_NAME = 'PLANNING_ADMIN')) then
    execute statement 'create role PLANNING_ADMIN';
end^

/* The owner takes RDB$ADMIN in this database: under it, and with the admin role the server's
   administrator gave it in the security database, it makes the planners' accounts. */
execute block as
  declare O varchar(63);
begin
  select trim(r.RDB$OWNER_NAME) from RDB$RELATIONS r where r.RDB$RELATION_NAME = 'RDB$DATABASE' into :O;
  if (O <> 'SYSDBA' and not exists(select 1 from RDB$USER_PRIVILEGES p where p.RDB$RELATION_NAME = 'RDB$ADMIN' and
                                   p.RDB$USER = :O and p.RDB$OBJECT_TYPE = 13 and p.RDB$PRIVILEGE = 'M')) then
    execute statement 'grant RDB$ADMIN to "' || O || '"';
end^

create or alter exception E_NO_RIGHT 'no right'^

/* The objects, links and documents the running transaction made: a new object's values and
   documents need the class's create right, not its edit right. Only the triggers write it;
   every account reads it, which shows no more than its own transaction's rows. */
execute block as
begin
  if (not exists(select 1 from RDB$RELATIONS r where r.RDB$RELATION_NAME = 'MADE_IN_TRANSACTION')) then
    execute statement 'create global temporary table MADE_IN_TRANSACTION (
      KIND varchar(8) not null,
      ITEM varchar(200) not null,
      constraint PK_MADE_IN_TRANSACTION primary key (KIND, ITEM)) on commit delete rows';
end^

commit^

/* The user the attachment's account stands for: null for an administrator, '' for an account
   that is no user of DEF_USERS. */
create or alter function PLANNER_OF_ATTACHMENT returns varchar(32)
as
  declare U varchar(32);
begin
  if (current_user = 'SYSDBA' or current_role in ('PLANNING_ADMIN', 'RDB$ADMIN') or
      current_user = (select r.RDB$OWNER_NAME from RDB$RELATIONS r where r.RDB$RELATION_NAME = 'RDB$DATABASE')) then
    return null;
  select first 1 u.KOD_USER from DEF_USERS u
    where upper(u.KOD_USER) = current_user and u.TYPE_USER in ('USER', 'ADMIN')
    into :U;
  return coalesce(U, '');
end^

create or alter function MADE_HERE (KIND varchar(8), ITEM varchar(200)) returns smallint
as
begin
  if (exists(select 1 from MADE_IN_TRANSACTION m where m.KIND = :KIND and m.ITEM = :ITEM)) then return 1;
  return 0;
end^

create or alter procedure REFUSE (U varchar(32), WHAT varchar(200))
as
begin
  if (U = '') then
    exception E_NO_RIGHT 'The account ' || current_user || ' is no user of this database and may change nothing';
  exception E_NO_RIGHT 'The user ' || U || ' has no right to ' || WHAT;
end^

create or alter procedure GET_LINK_RIGHTS (
  KOD_LINK varchar(32),
  KOD_USER varchar(32))
returns (
  RIGHT_VIEW smallint,
  RIGHT_CREATE smallint,
  RIGHT_DELETE smallint)
as
begin
  with recursive CHAIN (KOD_USER) as (
      select cast(:KOD_USER as varchar(32)) from RDB$DATABASE
      union all
      select su.KOD_USER from STRUCT_USERS su join CHAIN ch on su.KOD_SUBUSER = ch.KOD_USER
      where not exists (select 1 from RIGHT_LINK r where r.KOD_USER = ch.KOD_USER and r.KOD_LINK = :KOD_LINK))
    select coalesce(min(r.RIGHT_VIEW), 1), coalesce(min(r.RIGHT_CREATE), 1), coalesce(min(r.RIGHT_DELETE), 1)
    from CHAIN ch join RIGHT_LINK r on r.KOD_USER = ch.KOD_USER and r.KOD_LINK = :KOD_LINK
    into :RIGHT_VIEW, :RIGHT_CREATE, :RIGHT_DELETE;
  if (RIGHT_VIEW = 0) then begin
    RIGHT_CREATE = 0;
    RIGHT_DELETE = 0;
  end
  suspend;
end^

/* WHAT: EDIT, CREATE or DELETE objects of the class. */
create or alter procedure REQUIRE_CLASS_RIGHT (KOD_CLASS varchar(32), WHAT varchar(8))
as
  declare U varchar(32);
  declare E smallint;
  declare C smallint;
  declare D smallint;
begin
  U = PLANNER_OF_ATTACHMENT();
  if (U is null) then exit;
  if (U <> '') then
    select g.RIGHT_EDIT, g.RIGHT_CREATE, g.RIGHT_DELETE from GET_CLASS_RIGHTS(:KOD_CLASS, :U) g into :E, :C, :D;
  if ((WHAT = 'EDIT' and E = 1) or (WHAT = 'CREATE' and C = 1) or (WHAT = 'DELETE' and D = 1)) then exit;
  execute procedure REFUSE :U, lower(WHAT) || ' objects of the class ' || KOD_CLASS;
end^

/* Writing what belongs to an object: its class's create right while the transaction that made
   it runs, its edit right after. Gives 1 when the object is that new one. */
create or alter procedure REQUIRE_OBJECT_WRITE (KOD_CLASS varchar(32), KOD_OBJ varchar(32))
returns (IS_NEW smallint)
as
begin
  IS_NEW = MADE_HERE('OBJ', KOD_CLASS || ascii_char(1) || KOD_OBJ);
  if (IS_NEW = 1) then
    execute procedure REQUIRE_CLASS_RIGHT :KOD_CLASS, 'CREATE';
  else
    execute procedure REQUIRE_CLASS_RIGHT :KOD_CLASS, 'EDIT';
  suspend;
end^

create or alter procedure REQUIRE_ATTR_EDIT (KOD_CLASS varchar(32), KOD_OBJ varchar(32), KOD_ATTR varchar(32))
as
  declare U varchar(32);
  declare IS_NEW smallint;
  declare E smallint;
begin
  U = PLANNER_OF_ATTACHMENT();
  if (U is null) then exit;
  select w.IS_NEW from REQUIRE_OBJECT_WRITE(:KOD_CLASS, :KOD_OBJ) w into :IS_NEW;
  if (IS_NEW = 1) then exit;
  select g.RIGHT_EDIT from GET_ATTR_RIGHTS(:KOD_CLASS, :KOD_ATTR, :U) g into :E;
  if (E = 1) then exit;
  execute procedure REFUSE :U, 'edit the attribute ' || KOD_ATTR || ' of the class ' || KOD_CLASS;
end^

/* WHAT: CREATE or DELETE links of the kind, under an object the user may change. */
create or alter procedure REQUIRE_LINK_RIGHT (KOD_CLASS varchar(32), KOD_OBJ varchar(32), KOD_LINK varchar(32), WHAT varchar(8))
as
  declare U varchar(32);
  declare IS_NEW smallint;
  declare C smallint;
  declare D smallint;
begin
  U = PLANNER_OF_ATTACHMENT();
  if (U is null) then exit;
  select w.IS_NEW from REQUIRE_OBJECT_WRITE(:KOD_CLASS, :KOD_OBJ) w into :IS_NEW;
  select g.RIGHT_CREATE, g.RIGHT_DELETE from GET_LINK_RIGHTS(:KOD_LINK, :U) g into :C, :D;
  if ((WHAT = 'CREATE' and C = 1) or (WHAT = 'DELETE' and D = 1)) then exit;
  execute procedure REFUSE :U, lower(WHAT) || ' links ' || KOD_LINK;
end^

create or alter procedure REQUIRE_LINK_ATTR_EDIT (KOD_CLASS varchar(32), KOD_OBJ varchar(32), KOD_SUBCLASS varchar(32),
  KOD_SUBOBJ varchar(32), KOD_LINK varchar(32), KOD_ATTR varchar(32))
as
  declare U varchar(32);
  declare IS_NEW smallint;
  declare E smallint;
begin
  U = PLANNER_OF_ATTACHMENT();
  if (U is null) then exit;
  if (MADE_HERE('LINK', KOD_CLASS || ascii_char(1) || KOD_OBJ || ascii_char(1) || KOD_SUBCLASS || ascii_char(1) ||
                KOD_SUBOBJ || ascii_char(1) || KOD_LINK) = 1) then exit;
  select w.IS_NEW from REQUIRE_OBJECT_WRITE(:KOD_CLASS, :KOD_OBJ) w into :IS_NEW;
  select g.RIGHT_EDIT from GET_ATTR_LINK_RIGHTS(:KOD_LINK, :KOD_ATTR, :U) g into :E;
  if (E = 1) then exit;
  execute procedure REFUSE :U, 'edit the attribute ' || KOD_ATTR || ' of links ' || KOD_LINK;
end^

/* WHAT: CREATE, EDIT or DELETE a document in state KOD_STATUS, of an object the user may change. */
create or alter procedure REQUIRE_DOC_RIGHT (KOD_CLASS varchar(32), KOD_OBJ varchar(32), KOD_ATTR varchar(32),
  KOD_STATUS varchar(32), WHAT varchar(8))
as
  declare U varchar(32);
  declare IS_NEW smallint;
  declare E smallint;
  declare C smallint;
  declare D smallint;
begin
  U = PLANNER_OF_ATTACHMENT();
  if (U is null) then exit;
  select w.IS_NEW from REQUIRE_OBJECT_WRITE(:KOD_CLASS, :KOD_OBJ) w into :IS_NEW;
  if (U <> '') then
    select g.RIGHT_EDIT, g.RIGHT_CREATE, g.RIGHT_DELETE
      from GET_DOC_RIGHTS_W_STATUS(:KOD_CLASS, :KOD_ATTR, :U, :KOD_STATUS) g into :E, :C, :D;
  if ((WHAT = 'EDIT' and E = 1) or (WHAT = 'CREATE' and C = 1) or (WHAT = 'DELETE' and D = 1)) then exit;
  execute procedure REFUSE :U, lower(WHAT) || ' documents ' || KOD_ATTR || ' of the class ' || KOD_CLASS;
end^

/* Holding a value or a document for editing (its CUR_CONNECT): an account holds for its own
   sessions only, lets go only what they hold, and changes nothing another session holds. */
create or alter function OWN_SESSION (CUR_CONNECT integer) returns smallint
as
begin
  if (CUR_CONNECT is null or
      exists(select 1 from SESSIONS s where s.CUR_CONNECT = :CUR_CONNECT and s.DB_USER = current_user)) then return 1;
  return 0;
end^

create or alter procedure REQUIRE_OWN_HOLD (OLD_HOLDER integer, NEW_HOLDER integer, CHANGES smallint)
as
begin
  if (OLD_HOLDER is distinct from NEW_HOLDER) then
  begin
    if (OWN_SESSION(OLD_HOLDER) = 0) then
      exception E_NO_RIGHT 'The account ' || current_user || ' may not let go what session ' || OLD_HOLDER || ' holds';
    if (OWN_SESSION(NEW_HOLDER) = 0) then
      exception E_NO_RIGHT 'The account ' || current_user || ' holds for its own sessions only';
  end
  else if (CHANGES = 1 and OWN_SESSION(OLD_HOLDER) = 0) then
    exception E_NO_RIGHT 'Session ' || OLD_HOLDER || ' holds what the account ' || current_user || ' would change';
end^

/* A document moves on from its state along a transition of STRUCT_STATUS_DOC that the user may
   take (the document's change-of-state right and the transition's own right), or back to any
   other state with its take-back right. */
create or alter procedure REQUIRE_DOC_STATUS_CHANGE (KOD_CLASS varchar(32), KOD_OBJ varchar(32), KOD_ATTR varchar(32),
  OLD_STATUS varchar(32), NEW_STATUS varchar(32))
as
  declare U varchar(32);
  declare IS_NEW smallint;
  declare S smallint;
  declare P smallint;
  declare T smallint;
begin
  U = PLANNER_OF_ATTACHMENT();
  if (U is null) then exit;
  select w.IS_NEW from REQUIRE_OBJECT_WRITE(:KOD_CLASS, :KOD_OBJ) w into :IS_NEW;
  select g.RIGHT_CH_STATUS, g.RIGHT_DROP_STATUS from GET_DOC_RIGHTS_W_STATUS(:KOD_CLASS, :KOD_ATTR, :U, :OLD_STATUS) g
    into :S, :P;
  select first 1 g.RIGHT_CH_STATUS from GET_STRUCT_STATUS_RIGHTS(:KOD_CLASS, :KOD_ATTR, :OLD_STATUS, :U) g
    where g.KOD_NEXT_STATUS = :NEW_STATUS into :T;
  if ((S = 1 and T = 1) or P = 1) then exit;
  execute procedure REFUSE :U, 'move documents ' || KOD_ATTR || ' of the class ' || KOD_CLASS || ' from the state ' ||
    coalesce(OLD_STATUS, '(none)') || ' to ' || coalesce(NEW_STATUS, '(none)');
end^

create or alter function OBJECT_EXISTS (KOD_CLASS varchar(32), KOD_OBJ varchar(32)) returns smallint
as
begin
  if (exists(select 1 from OBJ o where o.KOD_OBJ = :KOD_OBJ and o.KOD_CLASS = :KOD_CLASS)) then return 1;
  return 0;
end^

/* Objects: made with the create right, moved to the recycle bin with the delete right and
   back with the create right, erased with the delete right, changed otherwise (their name,
   code, and their links' bookkeeping) with the edit right. */
create or alter trigger OBJ_RIGHTS for OBJ active before insert or update or delete position 10 as
begin
  if (PLANNER_OF_ATTACHMENT() is null) then
  begin
    if (inserting) then update or insert into MADE_IN_TRANSACTION (KIND, ITEM) values ('OBJ', new.KOD_CLASS || ascii_char(1) || new.KOD_OBJ) matching (KIND, ITEM);
    exit;
  end
  if (inserting) then
  begin
    execute procedure REQUIRE_CLASS_RIGHT new.KOD_CLASS, 'CREATE';
    update or insert into MADE_IN_TRANSACTION (KIND, ITEM) values ('OBJ', new.KOD_CLASS || ascii_char(1) || new.KOD_OBJ) matching (KIND, ITEM);
  end
  else if (deleting) then
    execute procedure REQUIRE_CLASS_RIGHT old.KOD_CLASS, 'DELETE';
  else
  begin
    if (new.KOD_CLASS is distinct from old.KOD_CLASS) then
    begin
      execute procedure REQUIRE_CLASS_RIGHT old.KOD_CLASS, 'DELETE';
      execute procedure REQUIRE_CLASS_RIGHT new.KOD_CLASS, 'CREATE';
    end
    if (MADE_HERE('OBJ', old.KOD_CLASS || ascii_char(1) || old.KOD_OBJ) = 1) then
      execute procedure REQUIRE_CLASS_RIGHT new.KOD_CLASS, 'CREATE';
    else if (coalesce(old.ISDELETED, 0) = 0 and coalesce(new.ISDELETED, 0) <> 0) then
      execute procedure REQUIRE_CLASS_RIGHT old.KOD_CLASS, 'DELETE';
    else if (coalesce(old.ISDELETED, 0) <> 0 and coalesce(new.ISDELETED, 0) = 0) then
      execute procedure REQUIRE_CLASS_RIGHT old.KOD_CLASS, 'CREATE';
    if ((coalesce(old.ISDELETED, 0) = coalesce(new.ISDELETED, 0) or new.KOD_OBJ is distinct from old.KOD_OBJ or
         new.NAME_OBJ is distinct from old.NAME_OBJ or new.SHOW_KOD is distinct from old.SHOW_KOD or
         new.USER_CREATE is distinct from old.USER_CREATE or new.DATE_CREATE is distinct from old.DATE_CREATE) and
        MADE_HERE('OBJ', old.KOD_CLASS || ascii_char(1) || old.KOD_OBJ) = 0) then
      execute procedure REQUIRE_CLASS_RIGHT old.KOD_CLASS, 'EDIT';
    if (new.KOD_OBJ is distinct from old.KOD_OBJ and MADE_HERE('OBJ', old.KOD_CLASS || ascii_char(1) || old.KOD_OBJ) = 1) then
      update or insert into MADE_IN_TRANSACTION (KIND, ITEM) values ('OBJ', new.KOD_CLASS || ascii_char(1) || new.KOD_OBJ) matching (KIND, ITEM);
  end
end^

/* Attribute values: a change of value needs the attribute's edit right on an object the user
   may change (a new object's values its create right); taking or giving back a value (its
   CUR_CONNECT alone) and the rows of an object being erased need nothing more. */
create or alter trigger ATTR_OBJ_RIGHTS for ATTR_OBJ active before insert or update or delete position 10 as
begin
  if (PLANNER_OF_ATTACHMENT() is null) then exit;
  if (inserting) then
    execute procedure REQUIRE_OWN_HOLD null, new.CUR_CONNECT, 0;
  else if (updating) then
    execute procedure REQUIRE_OWN_HOLD old.CUR_CONNECT, new.CUR_CONNECT, iif(new.VALUE_ATTR is distinct from old.VALUE_ATTR, 1, 0);
  if (inserting) then
  begin
    if (new.VALUE_ATTR is not null) then
      execute procedure REQUIRE_ATTR_EDIT new.KOD_CLASS, new.KOD_OBJ, new.KOD_ATTR;
  end
  else if (deleting) then
  begin
    if (OBJECT_EXISTS(old.KOD_CLASS, old.KOD_OBJ) = 1) then
      execute procedure REQUIRE_ATTR_EDIT old.KOD_CLASS, old.KOD_OBJ, old.KOD_ATTR;
  end
  else if (new.KOD_CLASS is distinct from old.KOD_CLASS or new.KOD_ATTR is distinct from old.KOD_ATTR or
           new.VALUE_ATTR is distinct from old.VALUE_ATTR) then
    execute procedure REQUIRE_ATTR_EDIT new.KOD_CLASS, new.KOD_OBJ, new.KOD_ATTR;
  else if (new.KOD_OBJ is distinct from old.KOD_OBJ) then
    execute procedure REQUIRE_CLASS_RIGHT new.KOD_CLASS, 'EDIT';
end^

/* Links: made and removed with the link kind's rights under an owner the user may change;
   reordered under such an owner; the links of an object being erased go with it. */
create or alter trigger STRUCT_OBJ_RIGHTS for STRUCT_OBJ active before insert or update or delete position 10 as
  declare IS_NEW smallint;
begin
  if (PLANNER_OF_ATTACHMENT() is null) then
  begin
    if (inserting) then
      update or insert into MADE_IN_TRANSACTION (KIND, ITEM) values ('LINK', new.KOD_CLASS || ascii_char(1) || new.KOD_OBJ || ascii_char(1) ||
        new.KOD_SUBCLASS || ascii_char(1) || new.KOD_SUBOBJ || ascii_char(1) || new.KOD_LINK) matching (KIND, ITEM);
    exit;
  end
  if (inserting) then
  begin
    execute procedure REQUIRE_LINK_RIGHT new.KOD_CLASS, new.KOD_OBJ, new.KOD_LINK, 'CREATE';
    update or insert into MADE_IN_TRANSACTION (KIND, ITEM) values ('LINK', new.KOD_CLASS || ascii_char(1) || new.KOD_OBJ || ascii_char(1) ||
      new.KOD_SUBCLASS || ascii_char(1) || new.KOD_SUBOBJ || ascii_char(1) || new.KOD_LINK) matching (KIND, ITEM);
  end
  else if (deleting) then
  begin
    if (OBJECT_EXISTS(old.KOD_CLASS, old.KOD_OBJ) = 1 and OBJECT_EXISTS(old.KOD_SUBCLASS, old.KOD_SUBOBJ) = 1) then
      execute procedure REQUIRE_LINK_RIGHT old.KOD_CLASS, old.KOD_OBJ, old.KOD_LINK, 'DELETE';
  end
  else if (new.KOD_LINK is distinct from old.KOD_LINK or new.KOD_CLASS is distinct from old.KOD_CLASS or
           new.KOD_SUBCLASS is distinct from old.KOD_SUBCLASS) then
  begin
    execute procedure REQUIRE_LINK_RIGHT old.KOD_CLASS, old.KOD_OBJ, old.KOD_LINK, 'DELETE';
    execute procedure REQUIRE_LINK_RIGHT new.KOD_CLASS, new.KOD_OBJ, new.KOD_LINK, 'CREATE';
  end
  else
  begin
    /* A renamed object's code reaches its links: the rename asked for its class's edit right. */
    if (new.KOD_OBJ is distinct from old.KOD_OBJ) then
      execute procedure REQUIRE_CLASS_RIGHT new.KOD_CLASS, 'EDIT';
    if (new.KOD_SUBOBJ is distinct from old.KOD_SUBOBJ) then
      execute procedure REQUIRE_CLASS_RIGHT new.KOD_SUBCLASS, 'EDIT';
    if (new.N_ is distinct from old.N_) then
      select w.IS_NEW from REQUIRE_OBJECT_WRITE(new.KOD_CLASS, new.KOD_OBJ) w into :IS_NEW;
  end
end^

create or alter trigger ATTR_LINK_RIGHTS for ATTR_LINK active before insert or update or delete position 10 as
begin
  if (PLANNER_OF_ATTACHMENT() is null) then exit;
  if (inserting) then
  begin
    if (new.VALUE_ATTR is not null) then
      execute procedure REQUIRE_LINK_ATTR_EDIT new.KOD_CLASS, new.KOD_OBJ, new.KOD_SUBCLASS, new.KOD_SUBOBJ, new.KOD_LINK, new.KOD_ATTR;
  end
  else if (deleting) then
  begin
    if (OBJECT_EXISTS(old.KOD_CLASS, old.KOD_OBJ) = 1 and OBJECT_EXISTS(old.KOD_SUBCLASS, old.KOD_SUBOBJ) = 1 and
        exists(select 1 from STRUCT_OBJ s where s.KOD_CLASS = old.KOD_CLASS and s.KOD_OBJ = old.KOD_OBJ and
               s.KOD_SUBCLASS = old.KOD_SUBCLASS and s.KOD_SUBOBJ = old.KOD_SUBOBJ and s.KOD_LINK = old.KOD_LINK)) then
      execute procedure REQUIRE_LINK_ATTR_EDIT old.KOD_CLASS, old.KOD_OBJ, old.KOD_SUBCLASS, old.KOD_SUBOBJ, old.KOD_LINK, old.KOD_ATTR;
  end
  else if (new.VALUE_ATTR is distinct from old.VALUE_ATTR or new.KOD_ATTR is distinct from old.KOD_ATTR or
           new.KOD_LINK is distinct from old.KOD_LINK or new.KOD_CLASS is distinct from old.KOD_CLASS or
           new.KOD_SUBCLASS is distinct from old.KOD_SUBCLASS) then
    execute procedure REQUIRE_LINK_ATTR_EDIT new.KOD_CLASS, new.KOD_OBJ, new.KOD_SUBCLASS, new.KOD_SUBOBJ, new.KOD_LINK, new.KOD_ATTR;
  else
  begin
    if (new.KOD_OBJ is distinct from old.KOD_OBJ) then
      execute procedure REQUIRE_CLASS_RIGHT new.KOD_CLASS, 'EDIT';
    if (new.KOD_SUBOBJ is distinct from old.KOD_SUBOBJ) then
      execute procedure REQUIRE_CLASS_RIGHT new.KOD_SUBCLASS, 'EDIT';
  end
end^

/* Documents: made, changed, moved to another state and deleted with the document rights of
   their state; a document the transaction made is changed with the right that made it; taking
   or giving one back (CUR_CONNECT alone) needs nothing more. */
create or alter trigger DOC_OBJ_RIGHTS for DOC_OBJ active before insert or update or delete position 10 as
  declare K varchar(200);
begin
  if (PLANNER_OF_ATTACHMENT() is null) then exit;
  if (inserting) then
    execute procedure REQUIRE_OWN_HOLD null, new.CUR_CONNECT, 0;
  else if (updating) then
    execute procedure REQUIRE_OWN_HOLD old.CUR_CONNECT, new.CUR_CONNECT,
      iif(new.FILE_ is distinct from old.FILE_ or new.KOD_STATUS is distinct from old.KOD_STATUS or
          new.NAME_ATTR is distinct from old.NAME_ATTR or new.KOD_BLANK is distinct from old.KOD_BLANK, 1, 0);
  if (inserting) then
  begin
    execute procedure REQUIRE_DOC_RIGHT new.KOD_CLASS, new.KOD_OBJ, new.KOD_ATTR, new.KOD_STATUS, 'CREATE';
    update or insert into MADE_IN_TRANSACTION (KIND, ITEM) values ('DOC', new.KOD_CLASS || ascii_char(1) || new.KOD_OBJ || ascii_char(1) ||
      new.KOD_ATTR || ascii_char(1) || new.ID_ATTR) matching (KIND, ITEM);
  end
  else if (deleting) then
  begin
    if (OBJECT_EXISTS(old.KOD_CLASS, old.KOD_OBJ) = 1) then
      execute procedure REQUIRE_DOC_RIGHT old.KOD_CLASS, old.KOD_OBJ, old.KOD_ATTR, old.KOD_STATUS, 'DELETE';
  end
  else
  begin
    K = old.KOD_CLASS || ascii_char(1) || old.KOD_OBJ || ascii_char(1) || old.KOD_ATTR || ascii_char(1) || old.ID_ATTR;
    if (MADE_HERE('DOC', K) = 1) then
    begin
      execute procedure REQUIRE_DOC_RIGHT new.KOD_CLASS, new.KOD_OBJ, new.KOD_ATTR, new.KOD_STATUS, 'CREATE';
      update or insert into MADE_IN_TRANSACTION (KIND, ITEM) values ('DOC', new.KOD_CLASS || ascii_char(1) || new.KOD_OBJ || ascii_char(1) ||
        new.KOD_ATTR || ascii_char(1) || new.ID_ATTR) matching (KIND, ITEM);
      exit;
    end
    if (new.KOD_CLASS is distinct from old.KOD_CLASS or new.KOD_ATTR is distinct from old.KOD_ATTR) then
    begin
      execute procedure REQUIRE_DOC_RIGHT old.KOD_CLASS, old.KOD_OBJ, old.KOD_ATTR, old.KOD_STATUS, 'DELETE';
      execute procedure REQUIRE_DOC_RIGHT new.KOD_CLASS, new.KOD_OBJ, new.KOD_ATTR, new.KOD_STATUS, 'CREATE';
    end
    if (new.KOD_STATUS is distinct from old.KOD_STATUS) then
      execute procedure REQUIRE_DOC_STATUS_CHANGE old.KOD_CLASS, old.KOD_OBJ, old.KOD_ATTR, old.KOD_STATUS, new.KOD_STATUS;
    if (new.FILE_ is distinct from old.FILE_ or new.NAME_ATTR is distinct from old.NAME_ATTR or
        new.KOD_BLANK is distinct from old.KOD_BLANK or new.ISZIPPED is distinct from old.ISZIPPED or
        new.MD5BLOB is distinct from old.MD5BLOB or new.ID_ATTR is distinct from old.ID_ATTR) then
      execute procedure REQUIRE_DOC_RIGHT old.KOD_CLASS, old.KOD_OBJ, old.KOD_ATTR, old.KOD_STATUS, 'EDIT';
    if (new.KOD_OBJ is distinct from old.KOD_OBJ) then
      execute procedure REQUIRE_CLASS_RIGHT new.KOD_CLASS, 'EDIT';
  end
end^

/* Dictionary values and typical-part parameters belong to their object. */
create or alter trigger ATTR_DIC_VALUE_RIGHTS for ATTR_DIC_VALUE active before insert or update or delete position 10 as
  declare IS_NEW smallint;
begin
  if (PLANNER_OF_ATTACHMENT() is null) then exit;
  if (deleting) then
  begin
    if (OBJECT_EXISTS(old.KOD_CLASS, old.KOD_OBJ) = 1) then
      select w.IS_NEW from REQUIRE_OBJECT_WRITE(old.KOD_CLASS, old.KOD_OBJ) w into :IS_NEW;
  end
  else
    select w.IS_NEW from REQUIRE_OBJECT_WRITE(new.KOD_CLASS, new.KOD_OBJ) w into :IS_NEW;
end^

create or alter trigger DEF_ATTR_TIPDET_RIGHTS for DEF_ATTR_TIPDET active before insert or update or delete position 10 as
  declare IS_NEW smallint;
begin
  if (PLANNER_OF_ATTACHMENT() is null) then exit;
  if (deleting) then
  begin
    if (OBJECT_EXISTS(old.KOD_CLASS, old.KOD_OBJ) = 1) then
      select w.IS_NEW from REQUIRE_OBJECT_WRITE(old.KOD_CLASS, old.KOD_OBJ) w into :IS_NEW;
  end
  else
    select w.IS_NEW from REQUIRE_OBJECT_WRITE(new.KOD_CLASS, new.KOD_OBJ) w into :IS_NEW;
end^

create or alter trigger ATTR_TIPDET_RIGHTS for ATTR_TIPDET active before insert or update or delete position 10 as
  declare IS_NEW smallint;
begin
  if (PLANNER_OF_ATTACHMENT() is null) then exit;
  if (deleting) then
  begin
    if (OBJECT_EXISTS(old.KOD_CLASS, old.KOD_OBJ) = 1) then
      select w.IS_NEW from REQUIRE_OBJECT_WRITE(old.KOD_CLASS, old.KOD_OBJ) w into :IS_NEW;
  end
  else
    select w.IS_NEW from REQUIRE_OBJECT_WRITE(new.KOD_CLASS, new.KOD_OBJ) w into :IS_NEW;
end^

/* Sessions are opened by LOGIN_ and closed by LOGOUT_ alone: a planner's account opens sessions
   for its own user only and closes only those it opened. */
create or alter trigger SESSIONS_RIGHTS for SESSIONS active before insert or update or delete position 10 as
  declare U varchar(32);
begin
  U = PLANNER_OF_ATTACHMENT();
  if (U is null) then exit;
  if (inserting) then
  begin
    if (U = '' or upper(new.KOD_USER) <> upper(U)) then
      exception E_NO_RIGHT 'The account ' || current_user || ' may open sessions of its own user only';
  end
  else if (old.DB_USER is distinct from current_user) then
    exception E_NO_RIGHT 'The account ' || current_user || ' may close its own sessions only';
end^

create or alter trigger LOGINED_USERS_RIGHTS for LOGINED_USERS active before insert or update or delete position 10 as
  declare U varchar(32);
begin
  U = PLANNER_OF_ATTACHMENT();
  if (U is null) then exit;
  if (inserting or updating) then
  begin
    if (U = '' or upper(new.KOD_USER) <> upper(U)) then
      exception E_NO_RIGHT 'The account ' || current_user || ' may open sessions of its own user only';
  end
  else if (not exists(select 1 from SESSIONS s where s.CUR_CONNECT = old.CUR_CONNECT and s.DB_USER = current_user)) then
    exception E_NO_RIGHT 'The account ' || current_user || ' may close its own sessions only';
end^

/* The journal and the messages name the account's own user as their author. */
create or alter trigger LOG_RIGHTS for LOG active before insert position 10 as
  declare U varchar(32);
begin
  U = PLANNER_OF_ATTACHMENT();
  if (U is null) then exit;
  if (U = '') then execute procedure REFUSE :U, '';
  new.KOD_USER = U;
end^

create or alter trigger NOTIFICATIONS_RIGHTS for NOTIFICATIONS active before insert or update or delete position 10 as
  declare U varchar(32);
begin
  U = PLANNER_OF_ATTACHMENT();
  if (U is null) then exit;
  if (not inserting or U = '' or upper(coalesce(new.FROM_USER, '')) <> upper(U)) then
    execute procedure REFUSE :U, 'send messages in the name of another user';
end^

create or alter trigger NOTIFY_ADDRESS_RIGHTS for NOTIFY_ADDRESS active before insert or update or delete position 10 as
  declare U varchar(32);
begin
  U = PLANNER_OF_ATTACHMENT();
  if (U is null) then exit;
  if (U = '') then execute procedure REFUSE :U, '';
  if (inserting) then
  begin
    if (not exists(select 1 from NOTIFICATIONS n where n.ID = new.ID and upper(n.FROM_USER) = upper(:U))) then
      execute procedure REFUSE :U, 'address messages of another user';
  end
  else if (upper(old.TO_USER) <> upper(U) or (updating and upper(new.TO_USER) <> upper(U))) then
    execute procedure REFUSE :U, 'mark messages of another user';
end^

commit^

/* The privileges. First every one PUBLIC held, then what a planner may do directly. */
execute block as
  declare N varchar(63);
  declare T smallint;
begin
  for select distinct trim(p.RDB$RELATION_NAME), p.RDB$OBJECT_TYPE from RDB$USER_PRIVILEGES p
      where p.RDB$USER = 'PUBLIC' and p.RDB$USER_TYPE = 8 and p.RDB$OBJECT_TYPE in (0, 5, 15)
      into :N, :T do
  begin
    if (T = 0) then execute statement 'revoke all on "' || N || '" from public';
    else if (T = 5) then execute statement 'revoke execute on procedure "' || N || '" from public';
    else execute statement 'revoke execute on function "' || N || '" from public';
  end
end^

commit^

/* Everyone reads; the checked tables are written directly. */
grant select on CLASS_ to public^
grant select on DEF_TYPE to public^
grant select on DEF_VALUE to public^
grant select on DEF_LINKS to public^
grant select on STRUCT_CLASS to public^
grant select on DEF_ATTR_CLASS to public^
grant select on DEF_ATTR_LINK to public^
grant select on METHODS to public^
grant select on ACTION_ to public^
grant select on DOC_CLASS_ to public^
grant select on DEF_TEMPLATE_CLASS to public^
grant select on BLANK to public^
grant select on ATTR_BLANK to public^
grant select on DEF_STATUS_DOC to public^
grant select on STRUCT_STATUS_DOC to public^
grant select on BLANK_REC to public^
grant select on BLANK_FIELD to public^
grant select on DEF_PAGE to public^
grant select on DEF_BUTTON to public^
grant select on FIELD_DIC to public^
grant select on DEF_USERS to public^
grant select on STRUCT_USERS to public^
grant select on SESSIONS to public^
grant select on LOGINED_USERS to public^
grant select on SESSION_EVENTS to public^
grant select on RM_LIST to public^
grant select on RIGHT_CLASS to public^
grant select on RIGHT_ATTR to public^
grant select on RIGHT_DOC to public^
grant select on RIGHT_ACTION to public^
grant select on RIGHT_LINK to public^
grant select on RIGHT_ATTR_LINK to public^
grant select on RIGHT_REC to public^
grant select on RIGHT_REC_W_STATUS to public^
grant select on RIGHT_FIELD to public^
grant select on RIGHT_FIELD_W_STATUS to public^
grant select on RIGHT_STATUS to public^
grant select on RIGHT_DOC_W_STATUS to public^
grant select on DB_INFO to public^
grant select on DEF_TYPE_ATTR_TIPDET to public^
grant select on NOTIFICATIONS to public^
grant select on NOTIFY_ADDRESS to public^
grant select on MADE_IN_TRANSACTION to public^
grant select, insert, update, delete on OBJ to public^
grant select, insert, update, delete on STRUCT_OBJ to public^
grant select, insert, update, delete on ATTR_OBJ to public^
grant select, insert, update, delete on ATTR_LINK to public^
grant select, insert, update, delete on DOC_OBJ to public^
grant select, insert, update, delete on ATTR_DIC_VALUE to public^
grant select, insert, update, delete on DEF_ATTR_TIPDET to public^
grant select, insert, update, delete on ATTR_TIPDET to public^
grant select, insert on LOG to public^

grant execute on procedure DEF_CLASS to public^
grant execute on procedure ACTIONS to public^
grant execute on procedure LOGIN_ to public^
grant execute on procedure LOGOUT_ to public^
grant execute on procedure GET_CLASS_RIGHTS to public^
grant execute on procedure GET_ATTR_RIGHTS to public^
grant execute on procedure GET_ATTR_LINK_RIGHTS to public^
grant execute on procedure GET_DOC_RIGHTS_W_STATUS to public^
grant execute on procedure GET_STRUCT_STATUS_RIGHTS to public^
grant execute on procedure GET_LINK_RIGHTS to public^
grant execute on procedure GET_ATTR_OBJ to public^
grant execute on procedure GET_ATTR_OBJ_LIST to public^
grant execute on procedure GET_ATTR_LINK to public^
grant execute on procedure GET_ATTR_LINK_LIST to public^
grant execute on procedure CHECKIN_ATTR_OBJ to public^
grant execute on procedure CHECKOUT_ATTR_OBJ to public^
grant execute on procedure SEND_NOTIFY_TO_USER to public^
grant execute on procedure SET_NOTIFY_DATE to public^
grant execute on procedure GET_ATTRTIPDET_ID to public^
grant execute on procedure SET_ATTR_OBJ_VALUE to public^
grant execute on procedure SET_ATTR_LINK_VALUE to public^
grant execute on procedure REQUIRE_CLASS_RIGHT to public^
grant execute on procedure REQUIRE_OBJECT_WRITE to public^
grant execute on procedure REQUIRE_ATTR_EDIT to public^
grant execute on procedure REQUIRE_LINK_RIGHT to public^
grant execute on procedure REQUIRE_LINK_ATTR_EDIT to public^
grant execute on procedure REQUIRE_DOC_RIGHT to public^
grant execute on procedure REQUIRE_DOC_STATUS_CHANGE to public^
grant execute on procedure REFUSE to public^
grant execute on function GET_RM_LIST to public^
grant execute on function PLANNER_OF_ATTACHMENT to public^
grant execute on function MADE_HERE to public^
grant execute on function OBJECT_EXISTS to public^
grant execute on function OWN_SESSION to public^
grant execute on procedure REQUIRE_OWN_HOLD to public^
grant usage on exception E_NO_RIGHT to public^
grant usage on exception E_BAD_ARGUMENT to public^
grant usage on sequence GEN_ATTR_TIPDET to public^
grant usage on sequence GEN_CUR_CONNECT to public^
grant usage on sequence GEN_NOTIFICATIONS to public^
grant usage on sequence GEN_SESSION_EVENTS to public^
grant usage on sequence GEN_LOG to public^

/* What only the procedures and triggers write. */
grant insert, update on MADE_IN_TRANSACTION to trigger OBJ_RIGHTS^
grant insert, update on MADE_IN_TRANSACTION to trigger STRUCT_OBJ_RIGHTS^
grant insert, update on MADE_IN_TRANSACTION to trigger DOC_OBJ_RIGHTS^
grant insert, update, delete on SESSIONS to procedure LOGIN_^
grant insert, update, delete on LOGINED_USERS to procedure LOGIN_^
grant insert on SESSION_EVENTS to procedure LOGIN_^
grant update on SESSIONS to procedure LOGOUT_^
grant delete on LOGINED_USERS to procedure LOGOUT_^
grant insert on SESSION_EVENTS to procedure LOGOUT_^
grant insert on NOTIFICATIONS to procedure SEND_NOTIFY_TO_USER^
grant insert, update on NOTIFY_ADDRESS to procedure SEND_NOTIFY_TO_USER^
grant update on NOTIFY_ADDRESS to procedure SET_NOTIFY_DATE^

/* The administrators' role: users, groups, rights, the metadata and the workplaces. */
grant all on CLASS_ to PLANNING_ADMIN^
grant all on DEF_TYPE to PLANNING_ADMIN^
grant all on DEF_VALUE to PLANNING_ADMIN^
grant all on DEF_LINKS to PLANNING_ADMIN^
grant all on STRUCT_CLASS to PLANNING_ADMIN^
grant all on DEF_ATTR_CLASS to PLANNING_ADMIN^
grant all on DEF_ATTR_LINK to PLANNING_ADMIN^
grant all on METHODS to PLANNING_ADMIN^
grant all on ACTION_ to PLANNING_ADMIN^
grant all on DOC_CLASS_ to PLANNING_ADMIN^
grant all on DEF_TEMPLATE_CLASS to PLANNING_ADMIN^
grant all on BLANK to PLANNING_ADMIN^
grant all on ATTR_BLANK to PLANNING_ADMIN^
grant all on DEF_STATUS_DOC to PLANNING_ADMIN^
grant all on STRUCT_STATUS_DOC to PLANNING_ADMIN^
grant all on BLANK_REC to PLANNING_ADMIN^
grant all on BLANK_FIELD to PLANNING_ADMIN^
grant all on DEF_PAGE to PLANNING_ADMIN^
grant all on DEF_BUTTON to PLANNING_ADMIN^
grant all on FIELD_DIC to PLANNING_ADMIN^
grant all on DEF_USERS to PLANNING_ADMIN^
grant all on STRUCT_USERS to PLANNING_ADMIN^
grant all on SESSIONS to PLANNING_ADMIN^
grant all on LOGINED_USERS to PLANNING_ADMIN^
grant all on SESSION_EVENTS to PLANNING_ADMIN^
grant all on RM_LIST to PLANNING_ADMIN^
grant all on RIGHT_CLASS to PLANNING_ADMIN^
grant all on RIGHT_ATTR to PLANNING_ADMIN^
grant all on RIGHT_DOC to PLANNING_ADMIN^
grant all on RIGHT_ACTION to PLANNING_ADMIN^
grant all on RIGHT_LINK to PLANNING_ADMIN^
grant all on RIGHT_ATTR_LINK to PLANNING_ADMIN^
grant all on RIGHT_REC to PLANNING_ADMIN^
grant all on RIGHT_REC_W_STATUS to PLANNING_ADMIN^
grant all on RIGHT_FIELD to PLANNING_ADMIN^
grant all on RIGHT_FIELD_W_STATUS to PLANNING_ADMIN^
grant all on RIGHT_STATUS to PLANNING_ADMIN^
grant all on RIGHT_DOC_W_STATUS to PLANNING_ADMIN^
grant all on DB_INFO to PLANNING_ADMIN^
grant all on DEF_TYPE_ATTR_TIPDET to PLANNING_ADMIN^
grant all on LOG to PLANNING_ADMIN^
grant all on NOTIFICATIONS to PLANNING_ADMIN^
grant all on NOTIFY_ADDRESS to PLANNING_ADMIN^
grant execute on procedure SET_DOC_BLANK_LINK to PLANNING_ADMIN^
grant execute on procedure SET_CLASS_RIGHTS to PLANNING_ADMIN^
grant execute on procedure INHERIT_CLASS_RIGHTS to PLANNING_ADMIN^
grant execute on procedure SET_ATTR_RIGHTS to PLANNING_ADMIN^
grant execute on procedure INHERIT_ATTR_RIGHTS to PLANNING_ADMIN^
grant execute on procedure SET_DOC_RIGHTS to PLANNING_ADMIN^
grant execute on procedure INHERIT_DOC_RIGHTS to PLANNING_ADMIN^
grant execute on procedure SET_DOC_RIGHTS_W_STATUS to PLANNING_ADMIN^
grant execute on procedure INHERIT_DOC_RIGHTS_W_STATUS to PLANNING_ADMIN^
grant execute on procedure SET_ACTION_RIGHTS to PLANNING_ADMIN^
grant execute on procedure INHERIT_ACTION_RIGHTS to PLANNING_ADMIN^
grant execute on procedure SET_LINK_RIGHTS to PLANNING_ADMIN^
grant execute on procedure INHERIT_LINK_RIGHTS to PLANNING_ADMIN^
grant execute on procedure SET_ATTR_LINK_RIGHTS to PLANNING_ADMIN^
grant execute on procedure INHERIT_ATTR_LINK_RIGHTS to PLANNING_ADMIN^
grant execute on procedure SET_REC_RIGHTS to PLANNING_ADMIN^
grant execute on procedure INHERIT_REC_RIGHTS to PLANNING_ADMIN^
grant execute on procedure SET_REC_RIGHTS_W_STATUS to PLANNING_ADMIN^
grant execute on procedure INHERIT_REC_RIGHTS_W_STATUS to PLANNING_ADMIN^
grant execute on procedure SET_FIELD_RIGHTS to PLANNING_ADMIN^
grant execute on procedure INHERIT_FIELD_RIGHTS to PLANNING_ADMIN^
grant execute on procedure SET_FIELD_RIGHTS_W_STATUS to PLANNING_ADMIN^
grant execute on procedure INHERIT_FIELD_RIGHTS_W_STATUS to PLANNING_ADMIN^

set term ; ^
commit;
