/* The process-planning database: tables, keys, generators, the stored procedures
   and GET_RM_LIST(). An isql-fb script in Windows-1251 without CREATE DATABASE: run it into a
   database made beforehand with "default character set WIN1251", e.g.

     isql-fb -q -ch WIN1251 -i planning/metadata/schema/planning.sql /path/planning.fdb

   Codes are 32 characters, names 254. Flags are SMALLINT 0/1. Foreign keys cascade a code's
   rename and delete, so that renaming a user, a class or a link renames it everywhere.
   Rights: a missing row grants every right; a user or group without a row of its own has the
   AND, over its direct groups, of theirs (worked out the same way, up the tree); refusing the
   right to see refuses the others. Who may read and write what, server_rights.sql says: run it
   after this script. */

set sql dialect 3;
set autoddl off;
set term ^ ;

/* Metadata */

create table CLASS_ (
  KOD_CLASS varchar(32) not null,
  NAME_CLASS varchar(254),
  ORDER_ integer default 0,
  ICON blob sub_type 0,
  DESCRIPTION varchar(1024),
  constraint PK_CLASS_ primary key (KOD_CLASS)
)^

create table DEF_TYPE (
  KOD_TYPE varchar(32) not null,
  NAME_TYPE varchar(254),
  KOD_BASE_TYPE varchar(32),
  KOD_COMPLEX_TYPE varchar(32),
  constraint PK_DEF_TYPE primary key (KOD_TYPE)
)^

create table DEF_VALUE (
  KOD_TYPE varchar(32) not null,
  ID_VALUE integer not null,
  VALUE_ATTR varchar(4000),
  constraint PK_DEF_VALUE primary key (KOD_TYPE, ID_VALUE)
)^

create table DEF_LINKS (
  KOD_LINK varchar(32) not null,
  NAME_LINK varchar(254),
  NAME_BACKLINK varchar(254),
  ISVERTICAL smallint default 1,
  constraint PK_DEF_LINKS primary key (KOD_LINK)
)^

create table STRUCT_CLASS (
  KOD_CLASS varchar(32) not null,
  KOD_SUBCLASS varchar(32) not null,
  KOD_LINK varchar(32) not null,
  PM_CHANGE smallint default 0,
  constraint PK_STRUCT_CLASS primary key (KOD_CLASS, KOD_SUBCLASS, KOD_LINK)
)^

create table DEF_ATTR_CLASS (
  KOD_CLASS varchar(32) not null,
  KOD_ATTR varchar(32) not null,
  NAME_ATTR varchar(254),
  PUBLIC_ smallint default 1,
  CLASS_FIELD smallint default 0,
  EDIT_PROP smallint default 1,
  KOD_TYPE varchar(32) not null,
  VALUE_ATTR varchar(4000),
  ORDER_ integer default 0,
  constraint PK_DEF_ATTR_CLASS primary key (KOD_CLASS, KOD_ATTR)
)^

create table DEF_ATTR_LINK (
  KOD_LINK varchar(32) not null,
  KOD_ATTR varchar(32) not null,
  NAME_ATTR varchar(254),
  PUBLIC_ smallint default 1,
  EDIT_PROP smallint default 1,
  KOD_TYPE varchar(32) not null,
  VALUE_ATTR varchar(4000),
  constraint PK_DEF_ATTR_LINK primary key (KOD_LINK, KOD_ATTR)
)^

create table METHODS (
  KOD_METHOD varchar(32) not null,
  NAME_METHOD varchar(254),
  PATH varchar(1024),
  constraint PK_METHODS primary key (KOD_METHOD)
)^

create table ACTION_ (
  KOD_METHOD varchar(32) not null,
  KOD_ACTION varchar(32) not null,
  CAPTION varchar(254),
  HINT varchar(1024),
  TYPE_ACTION varchar(32),
  DOWN smallint default 0,
  STYLE smallint default 0,
  BITMAP varchar(1024),
  CHECKED smallint default 0,
  ISLOGED smallint default 0,
  HOTKEY varchar(64),
  ORDER_ integer default 0,
  constraint PK_ACTION_ primary key (KOD_METHOD, KOD_ACTION)
)^

create table DOC_CLASS_ (
  KOD_CLASS varchar(32) not null,
  KOD_ATTR varchar(32) not null,
  NAME_ATTR varchar(254),
  PUBLIC_ smallint default 1,
  ATTR_QUANTITY integer default 1,
  constraint PK_DOC_CLASS_ primary key (KOD_CLASS, KOD_ATTR)
)^

create table DEF_TEMPLATE_CLASS (
  KOD_TEMPLATE_CLASS varchar(32) not null,
  NAME_TEMPLATE_CLASS varchar(254),
  EDITOR_PATH varchar(1024),
  VIEWER_PATH varchar(1024),
  EXTENSION_LIST varchar(254),
  constraint PK_DEF_TEMPLATE_CLASS primary key (KOD_TEMPLATE_CLASS)
)^

create table BLANK (
  KOD_BLANK varchar(32) not null,
  NAME_BLANK varchar(254),
  VER_BLANK integer default 1,
  KOD_METHOD varchar(32),
  MD5BLANK varchar(32),
  KOD_TEMPLATE_CLASS varchar(32),
  BLANK blob sub_type 0,
  constraint PK_BLANK primary key (KOD_BLANK)
)^

create table ATTR_BLANK (
  KOD_CLASS varchar(32) not null,
  KOD_ATTR varchar(32) not null,
  KOD_BLANK varchar(32) not null,
  DEFAULT_BLANK smallint default 0,
  ONENTER varchar(254),
  ONEXIT varchar(254),
  ONDBCLICK varchar(254),
  constraint PK_ATTR_BLANK primary key (KOD_CLASS, KOD_ATTR, KOD_BLANK)
)^

create table DEF_STATUS_DOC (
  KOD_CLASS varchar(32) not null,
  KOD_ATTR varchar(32) not null,
  KOD_STATUS varchar(32) not null,
  DEFAULT_STATUS smallint default 0,
  NAME_STATUS varchar(254),
  ORDER_ integer default 0,
  constraint PK_DEF_STATUS_DOC primary key (KOD_CLASS, KOD_ATTR, KOD_STATUS)
)^

create table STRUCT_STATUS_DOC (
  KOD_CLASS varchar(32) not null,
  KOD_ATTR varchar(32) not null,
  KOD_STATUS varchar(32) not null,
  KOD_NEXT_STATUS varchar(32) not null,
  ONCHANGE varchar(254),
  constraint PK_STRUCT_STATUS_DOC primary key (KOD_CLASS, KOD_ATTR, KOD_STATUS, KOD_NEXT_STATUS)
)^

create table BLANK_REC (
  KOD_CLASS varchar(32) not null,
  KOD_ATTR varchar(32) not null,
  KOD_REC varchar(32) not null,
  NAME_REC varchar(254),
  constraint PK_BLANK_REC primary key (KOD_CLASS, KOD_ATTR, KOD_REC)
)^

create table BLANK_FIELD (
  KOD_CLASS varchar(32) not null,
  KOD_ATTR varchar(32) not null,
  KOD_FIELD varchar(32) not null,
  NAME_FIELD varchar(254),
  constraint PK_BLANK_FIELD primary key (KOD_CLASS, KOD_ATTR, KOD_FIELD)
)^

create table DEF_PAGE (
  KOD_CLASS varchar(32) not null,
  KOD_ATTR varchar(32) not null,
  CAPTION varchar(254),
  ENABLED smallint default 1,
  VISIBLE smallint default 1,
  PAGE_ORDER integer default 0,
  TAG integer default 0,
  HINT varchar(1024),
  AFTERCHANGE varchar(254),
  BEFORECHANGE varchar(254),
  AFTERSAVE varchar(254),
  BEFORESAVE varchar(254),
  AFTERLOAD varchar(254),
  constraint PK_DEF_PAGE primary key (KOD_CLASS, KOD_ATTR)
)^

create table DEF_BUTTON (
  KOD_CLASS varchar(32) not null,
  KOD_ATTR varchar(32) not null,
  KOD_BUTTON varchar(32) not null,
  ENABLED smallint default 1,
  VISIBLE smallint default 1,
  ORDER_ integer default 0,
  TAG integer default 0,
  ONCLICK varchar(254),
  KOD_ACTION varchar(32),
  constraint PK_DEF_BUTTON primary key (KOD_CLASS, KOD_ATTR, KOD_BUTTON)
)^

create table FIELD_DIC (
  KOD_FIELD varchar(63) not null,
  NAME_FIELD varchar(254),
  FIELD_WIDTH integer,
  constraint PK_FIELD_DIC primary key (KOD_FIELD)
)^

/* Users, groups and sessions */

create table DEF_USERS (
  KOD_USER varchar(32) not null,
  NAME_USER varchar(254),
  TYPE_USER varchar(16) default 'USER' not null,
  FST_NAME varchar(64),
  MDL_NAME varchar(64),
  LST_NAME varchar(64),
  PASSHASH varchar(160),
  constraint PK_DEF_USERS primary key (KOD_USER)
)^

create table STRUCT_USERS (
  KOD_USER varchar(32) not null,
  KOD_SUBUSER varchar(32) not null,
  constraint PK_STRUCT_USERS primary key (KOD_USER, KOD_SUBUSER)
)^

/* One row a session, from LOGIN_ to LOGOUT_: the user, where it came from, the attachment and
   the database account that opened it. */

create table SESSIONS (
  CUR_CONNECT integer not null,
  KOD_USER varchar(32) not null,
  IP varchar(255),
  HOST varchar(254),
  RM_ID integer,
  RM_TYPE integer,
  ATTACHMENT_ID bigint,
  DB_USER varchar(63),
  LOGIN_TIME timestamp default current_timestamp,
  LOGOUT_TIME timestamp,
  constraint PK_SESSIONS primary key (CUR_CONNECT)
)^

create table LOGINED_USERS (
  CUR_CONNECT integer not null,
  KOD_USER varchar(32) not null,
  constraint PK_LOGINED_USERS primary key (CUR_CONNECT)
)^

/* Every LOGIN_ and LOGOUT_ call as it came, also a LOGOUT_ without a session. */

create table SESSION_EVENTS (
  ID integer not null,
  EVENT varchar(16) not null,
  CUR_CONNECT integer,
  RM_ID integer,
  AT_TIME timestamp default current_timestamp,
  constraint PK_SESSION_EVENTS primary key (ID)
)^

/* The workplaces GET_RM_LIST() lists, in N_ order. */

create table RM_LIST (
  N_ integer not null,
  NAME_RM varchar(254) not null,
  KOD_RM varchar(32),
  NOTE varchar(254),
  RM_TYPE integer default 0,
  constraint PK_RM_LIST primary key (N_)
)^

/* Rights */

create table RIGHT_CLASS (
  KOD_USER varchar(32) not null,
  KOD_CLASS varchar(32) not null,
  RIGHT_VIEW smallint default 1 not null,
  RIGHT_EDIT smallint default 1 not null,
  RIGHT_CREATE smallint default 1 not null,
  RIGHT_DELETE smallint default 1 not null,
  constraint PK_RIGHT_CLASS primary key (KOD_USER, KOD_CLASS)
)^

create table RIGHT_ATTR (
  KOD_USER varchar(32) not null,
  KOD_CLASS varchar(32) not null,
  KOD_ATTR varchar(32) not null,
  RIGHT_VIEW smallint default 1 not null,
  RIGHT_EDIT smallint default 1 not null,
  constraint PK_RIGHT_ATTR primary key (KOD_USER, KOD_CLASS, KOD_ATTR)
)^

create table RIGHT_DOC (
  KOD_USER varchar(32) not null,
  KOD_CLASS varchar(32) not null,
  KOD_ATTR varchar(32) not null,
  RIGHT_VIEW smallint default 1 not null,
  RIGHT_EDIT smallint default 1 not null,
  RIGHT_CREATE smallint default 1 not null,
  RIGHT_DELETE smallint default 1 not null,
  RIGHT_DROP_STATUS smallint default 1 not null,
  RIGHT_CH_STATUS smallint default 1 not null,
  constraint PK_RIGHT_DOC primary key (KOD_USER, KOD_CLASS, KOD_ATTR)
)^

create table RIGHT_ACTION (
  KOD_USER varchar(32) not null,
  KOD_METHOD varchar(32) not null,
  KOD_ACTION varchar(32) not null,
  RIGHT_EXECUTE smallint default 1 not null,
  constraint PK_RIGHT_ACTION primary key (KOD_USER, KOD_METHOD, KOD_ACTION)
)^

create table RIGHT_LINK (
  KOD_USER varchar(32) not null,
  KOD_LINK varchar(32) not null,
  RIGHT_VIEW smallint default 1 not null,
  RIGHT_CREATE smallint default 1 not null,
  RIGHT_DELETE smallint default 1 not null,
  constraint PK_RIGHT_LINK primary key (KOD_USER, KOD_LINK)
)^

create table RIGHT_ATTR_LINK (
  KOD_USER varchar(32) not null,
  KOD_LINK varchar(32) not null,
  KOD_ATTR varchar(32) not null,
  RIGHT_VIEW smallint default 1 not null,
  RIGHT_EDIT smallint default 1 not null,
  constraint PK_RIGHT_ATTR_LINK primary key (KOD_USER, KOD_LINK, KOD_ATTR)
)^

create table RIGHT_REC (
  KOD_USER varchar(32) not null,
  KOD_CLASS varchar(32) not null,
  KOD_ATTR varchar(32) not null,
  KOD_REC varchar(32) not null,
  RIGHT_EDIT smallint default 1 not null,
  RIGHT_ADD smallint default 1 not null,
  RIGHT_INSERT smallint default 1 not null,
  RIGHT_DELETE smallint default 1 not null,
  constraint PK_RIGHT_REC primary key (KOD_USER, KOD_CLASS, KOD_ATTR, KOD_REC)
)^

create table RIGHT_REC_W_STATUS (
  KOD_USER varchar(32) not null,
  KOD_CLASS varchar(32) not null,
  KOD_ATTR varchar(32) not null,
  KOD_REC varchar(32) not null,
  KOD_STATUS varchar(32) not null,
  RIGHT_EDIT smallint default 1 not null,
  RIGHT_ADD smallint default 1 not null,
  RIGHT_INSERT smallint default 1 not null,
  RIGHT_DELETE smallint default 1 not null,
  constraint PK_RIGHT_REC_W_STATUS primary key (KOD_USER, KOD_CLASS, KOD_ATTR, KOD_REC, KOD_STATUS)
)^

create table RIGHT_FIELD (
  KOD_USER varchar(32) not null,
  KOD_CLASS varchar(32) not null,
  KOD_ATTR varchar(32) not null,
  KOD_FIELD varchar(32) not null,
  RIGHT_EDIT smallint default 1 not null,
  constraint PK_RIGHT_FIELD primary key (KOD_USER, KOD_CLASS, KOD_ATTR, KOD_FIELD)
)^

create table RIGHT_FIELD_W_STATUS (
  KOD_USER varchar(32) not null,
  KOD_CLASS varchar(32) not null,
  KOD_ATTR varchar(32) not null,
  KOD_FIELD varchar(32) not null,
  KOD_STATUS varchar(32) not null,
  RIGHT_EDIT smallint default 1 not null,
  constraint PK_RIGHT_FIELD_W_STATUS primary key (KOD_USER, KOD_CLASS, KOD_ATTR, KOD_FIELD, KOD_STATUS)
)^

create table RIGHT_STATUS (
  KOD_USER varchar(32) not null,
  KOD_CLASS varchar(32) not null,
  KOD_ATTR varchar(32) not null,
  KOD_STATUS varchar(32) not null,
  KOD_NEXT_STATUS varchar(32) not null,
  RIGHT_CH_STATUS smallint default 1 not null,
  constraint PK_RIGHT_STATUS primary key (KOD_USER, KOD_CLASS, KOD_ATTR, KOD_STATUS, KOD_NEXT_STATUS)
)^

create table RIGHT_DOC_W_STATUS (
  KOD_USER varchar(32) not null,
  KOD_CLASS varchar(32) not null,
  KOD_ATTR varchar(32) not null,
  KOD_STATUS varchar(32) not null,
  RIGHT_VIEW smallint default 1 not null,
  RIGHT_EDIT smallint default 1 not null,
  RIGHT_DELETE smallint default 1 not null,
  constraint PK_RIGHT_DOC_W_STATUS primary key (KOD_USER, KOD_CLASS, KOD_ATTR, KOD_STATUS)
)^

/* Objects, documents, typical parts, journal and messages */

create table OBJ (
  KOD_OBJ varchar(32) not null,
  KOD_CLASS varchar(32) not null,
  NAME_OBJ varchar(254),
  SHOW_KOD smallint default 0,
  ISDELETED smallint default 0,
  USER_CREATE varchar(32),
  USER_MODIFY varchar(32),
  DATE_CREATE timestamp default current_timestamp,
  DATE_MODIFY timestamp default current_timestamp,
  SUBOBJ_COUNT integer default 0,
  constraint PK_OBJ primary key (KOD_OBJ, KOD_CLASS)
)^

create table STRUCT_OBJ (
  KOD_OBJ varchar(32) not null,
  KOD_CLASS varchar(32) not null,
  KOD_SUBOBJ varchar(32) not null,
  KOD_SUBCLASS varchar(32) not null,
  N_ integer default 0,
  KOD_LINK varchar(32) not null,
  constraint PK_STRUCT_OBJ primary key (KOD_OBJ, KOD_CLASS, KOD_SUBOBJ, KOD_SUBCLASS, KOD_LINK)
)^

create table ATTR_OBJ (
  KOD_OBJ varchar(32) not null,
  KOD_CLASS varchar(32) not null,
  KOD_ATTR varchar(32) not null,
  VALUE_ATTR varchar(4000),
  CUR_CONNECT integer,
  constraint PK_ATTR_OBJ primary key (KOD_OBJ, KOD_CLASS, KOD_ATTR)
)^

create table ATTR_LINK (
  KOD_CLASS varchar(32) not null,
  KOD_OBJ varchar(32) not null,
  KOD_SUBCLASS varchar(32) not null,
  KOD_SUBOBJ varchar(32) not null,
  KOD_LINK varchar(32) not null,
  KOD_ATTR varchar(32) not null,
  VALUE_ATTR varchar(4000),
  constraint PK_ATTR_LINK primary key (KOD_CLASS, KOD_OBJ, KOD_SUBCLASS, KOD_SUBOBJ, KOD_LINK, KOD_ATTR)
)^

create table DOC_OBJ (
  KOD_OBJ varchar(32) not null,
  KOD_CLASS varchar(32) not null,
  KOD_ATTR varchar(32) not null,
  ID_ATTR integer not null,
  KOD_STATUS varchar(32),
  NAME_ATTR varchar(254),
  KOD_BLANK varchar(32),
  ISZIPPED smallint default 0,
  FILE_ blob sub_type 0,
  MD5BLOB varchar(32),
  CUR_CONNECT integer,
  constraint PK_DOC_OBJ primary key (KOD_OBJ, KOD_CLASS, KOD_ATTR, ID_ATTR)
)^

create table DB_INFO (
  ID integer not null,
  VERSION_ varchar(32),
  constraint PK_DB_INFO primary key (ID)
)^

create table ATTR_DIC_VALUE (
  KOD_CLASS varchar(32) not null,
  KOD_OBJ varchar(32) not null,
  KOD_ATTR varchar(32) not null,
  ORDER_ integer not null,
  DIC_VALUE varchar(4000),
  constraint PK_ATTR_DIC_VALUE primary key (KOD_CLASS, KOD_OBJ, KOD_ATTR, ORDER_)
)^

create table DEF_TYPE_ATTR_TIPDET (
  KOD_TYPE varchar(32) not null,
  NAME_TYPE varchar(254),
  constraint PK_DEF_TYPE_ATTR_TIPDET primary key (KOD_TYPE)
)^

create table DEF_ATTR_TIPDET (
  KOD_OBJ varchar(32) not null,
  KOD_CLASS varchar(32) not null,
  KOD_ATTR varchar(32) not null,
  NAME varchar(254),
  KOD_TYPE varchar(32),
  constraint PK_DEF_ATTR_TIPDET primary key (KOD_OBJ, KOD_CLASS, KOD_ATTR)
)^

create table ATTR_TIPDET (
  KOD_ATTR varchar(32) not null,
  KOD_OBJ varchar(32) not null,
  NUM_OCCURRENCE integer not null,
  OBOZN_DET varchar(254),
  VALUE_ATTR varchar(4000),
  KOD_CLASS varchar(32) not null,
  constraint PK_ATTR_TIPDET primary key (KOD_OBJ, KOD_CLASS, KOD_ATTR, NUM_OCCURRENCE)
)^

create table LOG (
  ID integer not null,
  KOD_USER varchar(32),
  ACT varchar(32),
  KOD_OBJ varchar(32),
  KOD_CLASS varchar(32),
  KOD_ATTR varchar(32),
  ID_ATTR integer,
  NAME_ATTR varchar(254),
  KOD_STATUS varchar(32),
  NAME_OBJ varchar(254),
  ACTION_TIMESTAMP timestamp default current_timestamp,
  constraint PK_LOG primary key (ID)
)^

create table NOTIFICATIONS (
  ID integer not null,
  FROM_USER varchar(32),
  FROM_DATE timestamp default current_timestamp,
  SUBJ varchar(254),
  NOTIFY blob sub_type text,
  FILE_ blob sub_type 0,
  constraint PK_NOTIFICATIONS primary key (ID)
)^

create table NOTIFY_ADDRESS (
  ID integer not null,
  TO_USER varchar(32) not null,
  DATE_READED timestamp,
  DATE_DELETED timestamp,
  constraint PK_NOTIFY_ADDRESS primary key (ID, TO_USER)
)^

/* Foreign keys */

alter table DEF_VALUE add constraint FK_DEF_VALUE_TYPE foreign key (KOD_TYPE) references DEF_TYPE (KOD_TYPE) on update cascade on delete cascade^
alter table STRUCT_CLASS add constraint FK_STRUCT_CLASS_CLASS foreign key (KOD_CLASS) references CLASS_ (KOD_CLASS) on update cascade on delete cascade^
alter table STRUCT_CLASS add constraint FK_STRUCT_CLASS_SUBCLASS foreign key (KOD_SUBCLASS) references CLASS_ (KOD_CLASS) on update cascade on delete cascade^
alter table STRUCT_CLASS add constraint FK_STRUCT_CLASS_LINK foreign key (KOD_LINK) references DEF_LINKS (KOD_LINK) on update cascade on delete cascade^
alter table DEF_ATTR_CLASS add constraint FK_DEF_ATTR_CLASS_CLASS foreign key (KOD_CLASS) references CLASS_ (KOD_CLASS) on update cascade on delete cascade^
alter table DEF_ATTR_CLASS add constraint FK_DEF_ATTR_CLASS_TYPE foreign key (KOD_TYPE) references DEF_TYPE (KOD_TYPE) on update cascade on delete cascade^
alter table DEF_ATTR_LINK add constraint FK_DEF_ATTR_LINK_LINK foreign key (KOD_LINK) references DEF_LINKS (KOD_LINK) on update cascade on delete cascade^
alter table DEF_ATTR_LINK add constraint FK_DEF_ATTR_LINK_TYPE foreign key (KOD_TYPE) references DEF_TYPE (KOD_TYPE) on update cascade on delete cascade^
alter table ACTION_ add constraint FK_ACTION__METHOD foreign key (KOD_METHOD) references METHODS (KOD_METHOD) on update cascade on delete cascade^
alter table DOC_CLASS_ add constraint FK_DOC_CLASS__CLASS foreign key (KOD_CLASS) references CLASS_ (KOD_CLASS) on update cascade on delete cascade^
alter table BLANK add constraint FK_BLANK_METHOD foreign key (KOD_METHOD) references METHODS (KOD_METHOD) on update cascade on delete cascade^
alter table BLANK add constraint FK_BLANK_TEMPLATE_CLASS foreign key (KOD_TEMPLATE_CLASS) references DEF_TEMPLATE_CLASS (KOD_TEMPLATE_CLASS) on update cascade on delete cascade^
alter table ATTR_BLANK add constraint FK_ATTR_BLANK_CLASS_ATTR foreign key (KOD_CLASS, KOD_ATTR) references DOC_CLASS_ (KOD_CLASS, KOD_ATTR) on update cascade on delete cascade^
alter table ATTR_BLANK add constraint FK_ATTR_BLANK_BLANK foreign key (KOD_BLANK) references BLANK (KOD_BLANK) on update cascade on delete cascade^
alter table DEF_STATUS_DOC add constraint FK_DEF_STATUS_DOC_CLASS_ATTR foreign key (KOD_CLASS, KOD_ATTR) references DOC_CLASS_ (KOD_CLASS, KOD_ATTR) on update cascade on delete cascade^
alter table BLANK_REC add constraint FK_BLANK_REC_CLASS_ATTR foreign key (KOD_CLASS, KOD_ATTR) references DOC_CLASS_ (KOD_CLASS, KOD_ATTR) on update cascade on delete cascade^
alter table BLANK_FIELD add constraint FK_BLANK_FIELD_CLASS_ATTR foreign key (KOD_CLASS, KOD_ATTR) references DOC_CLASS_ (KOD_CLASS, KOD_ATTR) on update cascade on delete cascade^
alter table DEF_PAGE add constraint FK_DEF_PAGE_CLASS foreign key (KOD_CLASS) references CLASS_ (KOD_CLASS) on update cascade on delete cascade^
alter table DEF_BUTTON add constraint FK_DEF_BUTTON_CLASS_ATTR foreign key (KOD_CLASS, KOD_ATTR) references DEF_PAGE (KOD_CLASS, KOD_ATTR) on update cascade on delete cascade^
alter table STRUCT_USERS add constraint FK_STRUCT_USERS_USER foreign key (KOD_USER) references DEF_USERS (KOD_USER) on update cascade on delete cascade^
alter table STRUCT_USERS add constraint FK_STRUCT_USERS_SUBUSER foreign key (KOD_SUBUSER) references DEF_USERS (KOD_USER) on update cascade on delete cascade^
alter table SESSIONS add constraint FK_SESSIONS_USER foreign key (KOD_USER) references DEF_USERS (KOD_USER) on update cascade on delete cascade^
alter table LOGINED_USERS add constraint FK_LOGINED_USERS_USER foreign key (KOD_USER) references DEF_USERS (KOD_USER) on update cascade on delete cascade^
alter table LOGINED_USERS add constraint FK_LOGINED_USERS_CUR_CONNECT foreign key (CUR_CONNECT) references SESSIONS (CUR_CONNECT) on update cascade on delete cascade^
alter table RIGHT_CLASS add constraint FK_RIGHT_CLASS_USER foreign key (KOD_USER) references DEF_USERS (KOD_USER) on update cascade on delete cascade^
alter table RIGHT_CLASS add constraint FK_RIGHT_CLASS_CLASS foreign key (KOD_CLASS) references CLASS_ (KOD_CLASS) on update cascade on delete cascade^
alter table RIGHT_ATTR add constraint FK_RIGHT_ATTR_USER foreign key (KOD_USER) references DEF_USERS (KOD_USER) on update cascade on delete cascade^
alter table RIGHT_ATTR add constraint FK_RIGHT_ATTR_CLASS_ATTR foreign key (KOD_CLASS, KOD_ATTR) references DEF_ATTR_CLASS (KOD_CLASS, KOD_ATTR) on update cascade on delete cascade^
alter table RIGHT_DOC add constraint FK_RIGHT_DOC_USER foreign key (KOD_USER) references DEF_USERS (KOD_USER) on update cascade on delete cascade^
alter table RIGHT_DOC add constraint FK_RIGHT_DOC_CLASS_ATTR foreign key (KOD_CLASS, KOD_ATTR) references DOC_CLASS_ (KOD_CLASS, KOD_ATTR) on update cascade on delete cascade^
alter table RIGHT_ACTION add constraint FK_RIGHT_ACTION_USER foreign key (KOD_USER) references DEF_USERS (KOD_USER) on update cascade on delete cascade^
alter table RIGHT_ACTION add constraint FK_RIGHT_ACTION_METHOD_ACTION foreign key (KOD_METHOD, KOD_ACTION) references ACTION_ (KOD_METHOD, KOD_ACTION) on update cascade on delete cascade^
alter table RIGHT_LINK add constraint FK_RIGHT_LINK_USER foreign key (KOD_USER) references DEF_USERS (KOD_USER) on update cascade on delete cascade^
alter table RIGHT_LINK add constraint FK_RIGHT_LINK_LINK foreign key (KOD_LINK) references DEF_LINKS (KOD_LINK) on update cascade on delete cascade^
alter table RIGHT_ATTR_LINK add constraint FK_RIGHT_ATTR_LINK_USER foreign key (KOD_USER) references DEF_USERS (KOD_USER) on update cascade on delete cascade^
alter table RIGHT_ATTR_LINK add constraint FK_RIGHT_ATTR_LINK_LINK_ATTR foreign key (KOD_LINK, KOD_ATTR) references DEF_ATTR_LINK (KOD_LINK, KOD_ATTR) on update cascade on delete cascade^
alter table RIGHT_REC add constraint FK_RIGHT_REC_USER foreign key (KOD_USER) references DEF_USERS (KOD_USER) on update cascade on delete cascade^
alter table RIGHT_REC add constraint FK_RIGHT_REC_CLASS_ATTR foreign key (KOD_CLASS, KOD_ATTR) references DOC_CLASS_ (KOD_CLASS, KOD_ATTR) on update cascade on delete cascade^
alter table RIGHT_REC_W_STATUS add constraint FK_RIGHT_REC_W_STATUS_USER foreign key (KOD_USER) references DEF_USERS (KOD_USER) on update cascade on delete cascade^
alter table RIGHT_REC_W_STATUS add constraint FK_RIGHT_REC_W_STATUS_CLASS_ATT foreign key (KOD_CLASS, KOD_ATTR) references DOC_CLASS_ (KOD_CLASS, KOD_ATTR) on update cascade on delete cascade^
alter table RIGHT_FIELD add constraint FK_RIGHT_FIELD_USER foreign key (KOD_USER) references DEF_USERS (KOD_USER) on update cascade on delete cascade^
alter table RIGHT_FIELD add constraint FK_RIGHT_FIELD_CLASS_ATTR foreign key (KOD_CLASS, KOD_ATTR) references DOC_CLASS_ (KOD_CLASS, KOD_ATTR) on update cascade on delete cascade^
alter table RIGHT_FIELD_W_STATUS add constraint FK_RIGHT_FIELD_W_STATUS_USER foreign key (KOD_USER) references DEF_USERS (KOD_USER) on update cascade on delete cascade^
alter table RIGHT_FIELD_W_STATUS add constraint FK_RIGHT_FIELD_W_STATUS_CLASS_A foreign key (KOD_CLASS, KOD_ATTR) references DOC_CLASS_ (KOD_CLASS, KOD_ATTR) on update cascade on delete cascade^
alter table RIGHT_STATUS add constraint FK_RIGHT_STATUS_USER foreign key (KOD_USER) references DEF_USERS (KOD_USER) on update cascade on delete cascade^
alter table RIGHT_STATUS add constraint FK_RIGHT_STATUS_CLASS_ATTR foreign key (KOD_CLASS, KOD_ATTR) references DOC_CLASS_ (KOD_CLASS, KOD_ATTR) on update cascade on delete cascade^
alter table RIGHT_DOC_W_STATUS add constraint FK_RIGHT_DOC_W_STATUS_USER foreign key (KOD_USER) references DEF_USERS (KOD_USER) on update cascade on delete cascade^
alter table RIGHT_DOC_W_STATUS add constraint FK_RIGHT_DOC_W_STATUS_CLASS_ATT foreign key (KOD_CLASS, KOD_ATTR) references DOC_CLASS_ (KOD_CLASS, KOD_ATTR) on update cascade on delete cascade^
alter table OBJ add constraint FK_OBJ_CLASS foreign key (KOD_CLASS) references CLASS_ (KOD_CLASS) on update cascade on delete cascade^
alter table STRUCT_OBJ add constraint FK_STRUCT_OBJ_OBJ foreign key (KOD_OBJ, KOD_CLASS) references OBJ (KOD_OBJ, KOD_CLASS) on update cascade on delete cascade^
alter table STRUCT_OBJ add constraint FK_STRUCT_OBJ_SUBOBJ foreign key (KOD_SUBOBJ, KOD_SUBCLASS) references OBJ (KOD_OBJ, KOD_CLASS) on update cascade on delete cascade^
alter table STRUCT_OBJ add constraint FK_STRUCT_OBJ_LINK foreign key (KOD_LINK) references DEF_LINKS (KOD_LINK) on update cascade on delete cascade^
alter table ATTR_OBJ add constraint FK_ATTR_OBJ_OBJ_CLASS foreign key (KOD_OBJ, KOD_CLASS) references OBJ (KOD_OBJ, KOD_CLASS) on update cascade on delete cascade^
alter table ATTR_LINK add constraint FK_ATTR_LINK_OBJ foreign key (KOD_OBJ, KOD_CLASS) references OBJ (KOD_OBJ, KOD_CLASS) on update cascade on delete cascade^
alter table ATTR_LINK add constraint FK_ATTR_LINK_SUBOBJ foreign key (KOD_SUBOBJ, KOD_SUBCLASS) references OBJ (KOD_OBJ, KOD_CLASS) on update cascade on delete cascade^
alter table DOC_OBJ add constraint FK_DOC_OBJ_OBJ_CLASS foreign key (KOD_OBJ, KOD_CLASS) references OBJ (KOD_OBJ, KOD_CLASS) on update cascade on delete cascade^
alter table ATTR_DIC_VALUE add constraint FK_ATTR_DIC_VALUE_OBJ_CLASS foreign key (KOD_OBJ, KOD_CLASS) references OBJ (KOD_OBJ, KOD_CLASS) on update cascade on delete cascade^
alter table DEF_ATTR_TIPDET add constraint FK_DEF_ATTR_TIPDET_OBJ_CLASS foreign key (KOD_OBJ, KOD_CLASS) references OBJ (KOD_OBJ, KOD_CLASS) on update cascade on delete cascade^
alter table DEF_ATTR_TIPDET add constraint FK_DEF_ATTR_TIPDET_TYPE foreign key (KOD_TYPE) references DEF_TYPE_ATTR_TIPDET (KOD_TYPE) on update cascade on delete cascade^
alter table ATTR_TIPDET add constraint FK_ATTR_TIPDET_OBJ_CLASS_ATTR foreign key (KOD_OBJ, KOD_CLASS, KOD_ATTR) references DEF_ATTR_TIPDET (KOD_OBJ, KOD_CLASS, KOD_ATTR) on update cascade on delete cascade^
alter table NOTIFY_ADDRESS add constraint FK_NOTIFY_ADDRESS_ID foreign key (ID) references NOTIFICATIONS (ID) on update cascade on delete cascade^
alter table NOTIFY_ADDRESS add constraint FK_NOTIFY_ADDRESS_TO_USER foreign key (TO_USER) references DEF_USERS (KOD_USER) on update cascade on delete cascade^
commit^

/* Generators */
create sequence GEN_CUR_CONNECT^
create sequence GEN_SESSION_EVENTS^
create sequence GEN_NOTIFICATIONS^
create sequence GEN_ATTR_TIPDET^
create sequence GEN_LOG^

create trigger LOG_BI for LOG active before insert position 0 as
begin
  if (new.ID is null) then new.ID = next value for GEN_LOG;
end^

create trigger SESSION_EVENTS_BI for SESSION_EVENTS active before insert position 0 as
begin
  if (new.ID is null) then new.ID = next value for GEN_SESSION_EVENTS;
end^

insert into DB_INFO (ID, VERSION_) values (1, '1')^

create exception E_BAD_ARGUMENT 'bad argument'^

/* Procedures: every header first, so that bodies may call each other (and themselves). */

create procedure DEF_CLASS (
  CUR_CONNECT integer)
returns (
  KOD_CLASS varchar(32),
  NAME_CLASS varchar(254),
  ORDER_ integer,
  ICON blob sub_type 0,
  DESCRIPTION varchar(1024))
as
begin
  suspend;
end^

create procedure ACTIONS (
  CUR_CONNECT integer)
returns (
  KOD_METHOD varchar(32),
  KOD_ACTION varchar(32),
  CAPTION varchar(254),
  HINT varchar(1024),
  TYPE_ACTION varchar(32),
  DOWN smallint,
  STYLE smallint,
  BITMAP varchar(1024),
  CHECKED smallint,
  ISLOGED smallint,
  HOTKEY varchar(64))
as
begin
  suspend;
end^

create procedure LOGIN_ (
  KOD_USER varchar(32),
  IP varchar(255),
  HOST varchar(254),
  RM_ID integer,
  RM_TYPE integer)
returns (
  CUR_CONNECT integer)
as
begin
  suspend;
end^

create procedure GET_CLASS_RIGHTS (
  KOD_CLASS varchar(32),
  KOD_USER varchar(32))
returns (
  RIGHT_VIEW smallint,
  RIGHT_EDIT smallint,
  RIGHT_CREATE smallint,
  RIGHT_DELETE smallint)
as
begin
  suspend;
end^

create procedure GET_ATTR_RIGHTS (
  KOD_CLASS varchar(32),
  KOD_ATTR varchar(32),
  KOD_USER varchar(32))
returns (
  RIGHT_VIEW smallint,
  RIGHT_EDIT smallint)
as
begin
  suspend;
end^

create procedure GET_ATTR_LINK_RIGHTS (
  KOD_LINK varchar(32),
  KOD_ATTR varchar(32),
  KOD_USER varchar(32))
returns (
  RIGHT_VIEW smallint,
  RIGHT_EDIT smallint)
as
begin
  suspend;
end^

create procedure GET_DOC_RIGHTS_W_STATUS (
  KOD_CLASS varchar(32),
  KOD_ATTR varchar(32),
  KOD_USER varchar(32),
  KOD_STATUS varchar(32))
returns (
  RIGHT_VIEW smallint,
  RIGHT_EDIT smallint,
  RIGHT_CH_STATUS smallint,
  RIGHT_DROP_STATUS smallint,
  RIGHT_CREATE smallint,
  RIGHT_DELETE smallint)
as
begin
  suspend;
end^

create procedure GET_STRUCT_STATUS_RIGHTS (
  KOD_CLASS varchar(32),
  KOD_ATTR varchar(32),
  KOD_STATUS varchar(32),
  KOD_USER varchar(32))
returns (
  KOD_NEXT_STATUS varchar(32),
  RIGHT_CH_STATUS smallint,
  ONCHANGE varchar(254))
as
begin
  suspend;
end^

create procedure GET_ATTR_OBJ (
  KOD_CLASS varchar(32),
  KOD_OBJ varchar(32),
  KOD_ATTR varchar(32))
returns (
  ISNULL smallint,
  VALUE_ATTR varchar(4000))
as
begin
  suspend;
end^

create procedure GET_ATTR_OBJ_LIST (
  KOD_CLASS varchar(32),
  KOD_OBJ varchar(32))
returns (
  KOD_ATTR varchar(32),
  VALUE_ATTR varchar(4000))
as
begin
  suspend;
end^

create procedure GET_ATTR_LINK (
  KOD_CLASS varchar(32),
  KOD_OBJ varchar(32),
  KOD_SUBCLASS varchar(32),
  KOD_SUBOBJ varchar(32),
  KOD_LINK varchar(32),
  KOD_ATTR varchar(32))
returns (
  ISNULL smallint,
  VALUE_ATTR varchar(4000))
as
begin
  suspend;
end^

create procedure GET_ATTR_LINK_LIST (
  KOD_CLASS varchar(32),
  KOD_OBJ varchar(32),
  KOD_SUBCLASS varchar(32),
  KOD_SUBOBJ varchar(32),
  KOD_LINK varchar(32))
returns (
  KOD_ATTR varchar(32),
  VALUE_ATTR varchar(4000),
  ISNULL smallint)
as
begin
  suspend;
end^

create procedure CHECKIN_ATTR_OBJ (
  KOD_CLASS varchar(32),
  KOD_OBJ varchar(32),
  KOD_ATTR varchar(32),
  KOD_USER varchar(32),
  CUR_CONNECT integer)
returns (
  HOLDER integer)
as
begin
  suspend;
end^

create procedure CHECKOUT_ATTR_OBJ (
  KOD_CLASS varchar(32),
  KOD_OBJ varchar(32),
  KOD_ATTR varchar(32),
  CUR_CONNECT integer)
returns (
  RELEASED integer)
as
begin
  suspend;
end^

create procedure SEND_NOTIFY_TO_USER (
  ID integer,
  FROM_USER varchar(32),
  NOTIFY blob sub_type text,
  SUBJ varchar(254),
  TO_USER varchar(32),
  FILE_ blob sub_type 0)
returns (
  ID_ integer)
as
begin
  suspend;
end^

create procedure GET_ATTRTIPDET_ID
returns (
  NEW_ID integer)
as
begin
  suspend;
end^

create procedure LOGOUT_ (
  CUR_CONNECT integer,
  RM_ID integer)
as
begin
  exit;
end^

create procedure SET_ATTR_OBJ_VALUE (
  KOD_CLASS varchar(32),
  KOD_OBJ varchar(32),
  KOD_ATTR varchar(32),
  VALUE_ATTR varchar(4000))
as
begin
  exit;
end^

create procedure SET_ATTR_LINK_VALUE (
  KOD_CLASS varchar(32),
  KOD_OBJ varchar(32),
  KOD_SUBCLASS varchar(32),
  KOD_SUBOBJ varchar(32),
  KOD_LINK varchar(32),
  KOD_ATTR varchar(32),
  VALUE_ATTR varchar(4000))
as
begin
  exit;
end^

create procedure SET_NOTIFY_DATE (
  KIND varchar(16),
  ID integer,
  TO_USER varchar(32))
as
begin
  exit;
end^

create procedure SET_DOC_BLANK_LINK (
  KOD_CLASS varchar(32),
  KOD_BLANK varchar(32),
  KOD_ATTR varchar(32),
  LINK_EXISTS smallint,
  DEFAULT_BLANK smallint)
as
begin
  exit;
end^

create procedure SET_CLASS_RIGHTS (
  KOD_CLASS varchar(32),
  KOD_USER varchar(32),
  RIGHT_VIEW smallint,
  RIGHT_EDIT smallint,
  RIGHT_CREATE smallint,
  RIGHT_CH_STATUS smallint,
  RIGHT_DELETE smallint)
as
begin
  exit;
end^

create procedure INHERIT_CLASS_RIGHTS (
  KOD_CLASS varchar(32),
  KOD_USER varchar(32),
  RIGHT_VIEW smallint,
  RIGHT_EDIT smallint,
  RIGHT_CREATE smallint,
  RIGHT_CH_STATUS smallint,
  RIGHT_DELETE smallint)
as
begin
  exit;
end^

create procedure SET_ATTR_RIGHTS (
  KOD_CLASS varchar(32),
  KOD_ATTR varchar(32),
  KOD_USER varchar(32),
  RIGHT_VIEW smallint,
  RIGHT_EDIT smallint,
  RIGHT_CREATE smallint,
  RIGHT_DELETE smallint)
as
begin
  exit;
end^

create procedure INHERIT_ATTR_RIGHTS (
  KOD_CLASS varchar(32),
  KOD_ATTR varchar(32),
  KOD_USER varchar(32),
  RIGHT_VIEW smallint,
  RIGHT_EDIT smallint,
  RIGHT_CREATE smallint,
  RIGHT_DELETE smallint)
as
begin
  exit;
end^

create procedure SET_DOC_RIGHTS (
  KOD_CLASS varchar(32),
  KOD_ATTR varchar(32),
  KOD_USER varchar(32),
  RIGHT_VIEW smallint,
  RIGHT_EDIT smallint,
  RIGHT_CREATE smallint,
  RIGHT_DELETE smallint,
  RIGHT_CH_STATUS smallint,
  RIGHT_DROP_STATUS smallint)
as
begin
  exit;
end^

create procedure INHERIT_DOC_RIGHTS (
  KOD_CLASS varchar(32),
  KOD_ATTR varchar(32),
  KOD_USER varchar(32),
  RIGHT_VIEW smallint,
  RIGHT_EDIT smallint,
  RIGHT_CREATE smallint,
  RIGHT_DELETE smallint,
  RIGHT_CH_STATUS smallint,
  RIGHT_DROP_STATUS smallint)
as
begin
  exit;
end^

create procedure SET_DOC_RIGHTS_W_STATUS (
  KOD_CLASS varchar(32),
  KOD_ATTR varchar(32),
  KOD_USER varchar(32),
  KOD_STATUS varchar(32),
  RIGHT_VIEW smallint,
  RIGHT_EDIT smallint,
  RIGHT_DELETE smallint)
as
begin
  exit;
end^

create procedure INHERIT_DOC_RIGHTS_W_STATUS (
  KOD_CLASS varchar(32),
  KOD_ATTR varchar(32),
  KOD_USER varchar(32),
  KOD_STATUS varchar(32),
  RIGHT_VIEW smallint,
  RIGHT_EDIT smallint,
  RIGHT_DELETE smallint)
as
begin
  exit;
end^

create procedure SET_ACTION_RIGHTS (
  KOD_METHOD varchar(32),
  KOD_ACTION varchar(32),
  KOD_USER varchar(32),
  RIGHT_EXECUTE smallint)
as
begin
  exit;
end^

create procedure INHERIT_ACTION_RIGHTS (
  KOD_METHOD varchar(32),
  KOD_ACTION varchar(32),
  KOD_USER varchar(32),
  RIGHT_EXECUTE smallint)
as
begin
  exit;
end^

create procedure SET_LINK_RIGHTS (
  KOD_LINK varchar(32),
  KOD_USER varchar(32),
  RIGHT_VIEW smallint,
  RIGHT_CREATE smallint,
  RIGHT_DELETE smallint)
as
begin
  exit;
end^

create procedure INHERIT_LINK_RIGHTS (
  KOD_LINK varchar(32),
  KOD_USER varchar(32),
  RIGHT_VIEW smallint,
  RIGHT_CREATE smallint,
  RIGHT_DELETE smallint)
as
begin
  exit;
end^

create procedure SET_ATTR_LINK_RIGHTS (
  KOD_LINK varchar(32),
  KOD_ATTR varchar(32),
  KOD_USER varchar(32),
  RIGHT_VIEW smallint,
  RIGHT_EDIT smallint)
as
begin
  exit;
end^

create procedure INHERIT_ATTR_LINK_RIGHTS (
  KOD_LINK varchar(32),
  KOD_ATTR varchar(32),
  KOD_USER varchar(32),
  RIGHT_VIEW smallint,
  RIGHT_EDIT smallint)
as
begin
  exit;
end^

create procedure SET_REC_RIGHTS (
  KOD_CLASS varchar(32),
  KOD_ATTR varchar(32),
  KOD_REC varchar(32),
  KOD_USER varchar(32),
  RIGHT_EDIT smallint,
  RIGHT_ADD smallint,
  RIGHT_INSERT smallint,
  RIGHT_DELETE smallint)
as
begin
  exit;
end^

create procedure INHERIT_REC_RIGHTS (
  KOD_CLASS varchar(32),
  KOD_ATTR varchar(32),
  KOD_REC varchar(32),
  KOD_USER varchar(32),
  RIGHT_EDIT smallint,
  RIGHT_ADD smallint,
  RIGHT_INSERT smallint,
  RIGHT_DELETE smallint)
as
begin
  exit;
end^

create procedure SET_REC_RIGHTS_W_STATUS (
  KOD_CLASS varchar(32),
  KOD_ATTR varchar(32),
  KOD_REC varchar(32),
  KOD_USER varchar(32),
  KOD_STATUS varchar(32),
  RIGHT_EDIT smallint,
  RIGHT_ADD smallint,
  RIGHT_INSERT smallint,
  RIGHT_DELETE smallint)
as
begin
  exit;
end^

create procedure INHERIT_REC_RIGHTS_W_STATUS (
  KOD_CLASS varchar(32),
  KOD_ATTR varchar(32),
  KOD_REC varchar(32),
  KOD_USER varchar(32),
  KOD_STATUS varchar(32),
  RIGHT_EDIT smallint,
  RIGHT_ADD smallint,
  RIGHT_INSERT smallint,
  RIGHT_DELETE smallint)
as
begin
  exit;
end^

create procedure SET_FIELD_RIGHTS (
  KOD_CLASS varchar(32),
  KOD_ATTR varchar(32),
  KOD_FIELD varchar(32),
  KOD_USER varchar(32),
  RIGHT_EDIT smallint)
as
begin
  exit;
end^

create procedure INHERIT_FIELD_RIGHTS (
  KOD_CLASS varchar(32),
  KOD_ATTR varchar(32),
  KOD_FIELD varchar(32),
  KOD_USER varchar(32),
  RIGHT_EDIT smallint)
as
begin
  exit;
end^

create procedure SET_FIELD_RIGHTS_W_STATUS (
  KOD_CLASS varchar(32),
  KOD_ATTR varchar(32),
  KOD_FIELD varchar(32),
  KOD_USER varchar(32),
  KOD_STATUS varchar(32),
  RIGHT_EDIT smallint)
as
begin
  exit;
end^

create procedure INHERIT_FIELD_RIGHTS_W_STATUS (
  KOD_CLASS varchar(32),
  KOD_ATTR varchar(32),
  KOD_FIELD varchar(32),
  KOD_USER varchar(32),
  KOD_STATUS varchar(32),
  RIGHT_EDIT smallint)
as
begin
  exit;
end^


alter procedure DEF_CLASS (
  CUR_CONNECT integer)
returns (
  KOD_CLASS varchar(32),
  NAME_CLASS varchar(254),
  ORDER_ integer,
  ICON blob sub_type 0,
  DESCRIPTION varchar(1024))
as
  declare U varchar(32);
  declare V smallint;
begin
  select s.KOD_USER from SESSIONS s where s.CUR_CONNECT = :CUR_CONNECT and s.LOGOUT_TIME is null into :U;
  if (U is null) then exit;
  for select c.KOD_CLASS, c.NAME_CLASS, c.ORDER_, c.ICON, c.DESCRIPTION from CLASS_ c
      into :KOD_CLASS, :NAME_CLASS, :ORDER_, :ICON, :DESCRIPTION do
  begin
    select RIGHT_VIEW from GET_CLASS_RIGHTS(:KOD_CLASS, :U) into :V;
    if (V = 1) then suspend;
  end
end^

alter procedure ACTIONS (
  CUR_CONNECT integer)
returns (
  KOD_METHOD varchar(32),
  KOD_ACTION varchar(32),
  CAPTION varchar(254),
  HINT varchar(1024),
  TYPE_ACTION varchar(32),
  DOWN smallint,
  STYLE smallint,
  BITMAP varchar(1024),
  CHECKED smallint,
  ISLOGED smallint,
  HOTKEY varchar(64))
as
  declare U varchar(32);
  declare X smallint;
begin
  select s.KOD_USER from SESSIONS s where s.CUR_CONNECT = :CUR_CONNECT and s.LOGOUT_TIME is null into :U;
  if (U is null) then exit;
  for select a.KOD_METHOD, a.KOD_ACTION, a.CAPTION, a.HINT, a.TYPE_ACTION, a.DOWN, a.STYLE, a.BITMAP, a.CHECKED, a.ISLOGED, a.HOTKEY
      from ACTION_ a order by a.KOD_METHOD, a.ORDER_, a.KOD_ACTION
      into :KOD_METHOD, :KOD_ACTION, :CAPTION, :HINT, :TYPE_ACTION, :DOWN, :STYLE, :BITMAP, :CHECKED, :ISLOGED, :HOTKEY do
  begin
    with recursive CHAIN (KOD_USER) as (
        select cast(:U as varchar(32)) from RDB$DATABASE
        union all
        select su.KOD_USER from STRUCT_USERS su join CHAIN ch on su.KOD_SUBUSER = ch.KOD_USER
        where not exists (select 1 from RIGHT_ACTION r where r.KOD_USER = ch.KOD_USER and r.KOD_METHOD = :KOD_METHOD and r.KOD_ACTION = :KOD_ACTION))
      select coalesce(min(r.RIGHT_EXECUTE), 1)
      from CHAIN ch join RIGHT_ACTION r on r.KOD_USER = ch.KOD_USER and r.KOD_METHOD = :KOD_METHOD and r.KOD_ACTION = :KOD_ACTION
      into :X;
    if (X = 1) then suspend;
  end
end^

alter procedure LOGIN_ (
  KOD_USER varchar(32),
  IP varchar(255),
  HOST varchar(254),
  RM_ID integer,
  RM_TYPE integer)
returns (
  CUR_CONNECT integer)
as
begin
  CUR_CONNECT = next value for GEN_CUR_CONNECT;
  insert into SESSIONS (CUR_CONNECT, KOD_USER, IP, HOST, RM_ID, RM_TYPE, ATTACHMENT_ID, DB_USER)
    values (:CUR_CONNECT, :KOD_USER, :IP, :HOST, :RM_ID, :RM_TYPE, current_connection, current_user);
  insert into LOGINED_USERS (CUR_CONNECT, KOD_USER) values (:CUR_CONNECT, :KOD_USER);
  insert into SESSION_EVENTS (EVENT, CUR_CONNECT, RM_ID) values ('LOGIN', :CUR_CONNECT, :RM_ID);
  suspend;
end^

alter procedure GET_CLASS_RIGHTS (
  KOD_CLASS varchar(32),
  KOD_USER varchar(32))
returns (
  RIGHT_VIEW smallint,
  RIGHT_EDIT smallint,
  RIGHT_CREATE smallint,
  RIGHT_DELETE smallint)
as
begin
  with recursive CHAIN (KOD_USER) as (
      select cast(:KOD_USER as varchar(32)) from RDB$DATABASE
      union all
      select su.KOD_USER from STRUCT_USERS su join CHAIN ch on su.KOD_SUBUSER = ch.KOD_USER
      where not exists (select 1 from RIGHT_CLASS r where r.KOD_USER = ch.KOD_USER and r.KOD_CLASS = :KOD_CLASS))
    select coalesce(min(r.RIGHT_VIEW), 1), coalesce(min(r.RIGHT_EDIT), 1), coalesce(min(r.RIGHT_CREATE), 1), coalesce(min(r.RIGHT_DELETE), 1)
    from CHAIN ch join RIGHT_CLASS r on r.KOD_USER = ch.KOD_USER and r.KOD_CLASS = :KOD_CLASS
    into :RIGHT_VIEW, :RIGHT_EDIT, :RIGHT_CREATE, :RIGHT_DELETE;
  if (RIGHT_VIEW = 0) then begin
    RIGHT_EDIT = 0;
    RIGHT_CREATE = 0;
    RIGHT_DELETE = 0;
  end
  suspend;
end^

alter procedure GET_ATTR_RIGHTS (
  KOD_CLASS varchar(32),
  KOD_ATTR varchar(32),
  KOD_USER varchar(32))
returns (
  RIGHT_VIEW smallint,
  RIGHT_EDIT smallint)
as
begin
  with recursive CHAIN (KOD_USER) as (
      select cast(:KOD_USER as varchar(32)) from RDB$DATABASE
      union all
      select su.KOD_USER from STRUCT_USERS su join CHAIN ch on su.KOD_SUBUSER = ch.KOD_USER
      where not exists (select 1 from RIGHT_ATTR r where r.KOD_USER = ch.KOD_USER and r.KOD_CLASS = :KOD_CLASS and r.KOD_ATTR = :KOD_ATTR))
    select coalesce(min(r.RIGHT_VIEW), 1), coalesce(min(r.RIGHT_EDIT), 1)
    from CHAIN ch join RIGHT_ATTR r on r.KOD_USER = ch.KOD_USER and r.KOD_CLASS = :KOD_CLASS and r.KOD_ATTR = :KOD_ATTR
    into :RIGHT_VIEW, :RIGHT_EDIT;
  if (RIGHT_VIEW = 0) then begin
    RIGHT_EDIT = 0;
  end
  suspend;
end^

alter procedure GET_ATTR_LINK_RIGHTS (
  KOD_LINK varchar(32),
  KOD_ATTR varchar(32),
  KOD_USER varchar(32))
returns (
  RIGHT_VIEW smallint,
  RIGHT_EDIT smallint)
as
begin
  with recursive CHAIN (KOD_USER) as (
      select cast(:KOD_USER as varchar(32)) from RDB$DATABASE
      union all
      select su.KOD_USER from STRUCT_USERS su join CHAIN ch on su.KOD_SUBUSER = ch.KOD_USER
      where not exists (select 1 from RIGHT_ATTR_LINK r where r.KOD_USER = ch.KOD_USER and r.KOD_LINK = :KOD_LINK and r.KOD_ATTR = :KOD_ATTR))
    select coalesce(min(r.RIGHT_VIEW), 1), coalesce(min(r.RIGHT_EDIT), 1)
    from CHAIN ch join RIGHT_ATTR_LINK r on r.KOD_USER = ch.KOD_USER and r.KOD_LINK = :KOD_LINK and r.KOD_ATTR = :KOD_ATTR
    into :RIGHT_VIEW, :RIGHT_EDIT;
  if (RIGHT_VIEW = 0) then begin
    RIGHT_EDIT = 0;
  end
  suspend;
end^

alter procedure GET_DOC_RIGHTS_W_STATUS (
  KOD_CLASS varchar(32),
  KOD_ATTR varchar(32),
  KOD_USER varchar(32),
  KOD_STATUS varchar(32))
returns (
  RIGHT_VIEW smallint,
  RIGHT_EDIT smallint,
  RIGHT_CH_STATUS smallint,
  RIGHT_DROP_STATUS smallint,
  RIGHT_CREATE smallint,
  RIGHT_DELETE smallint)
as
  declare SV smallint;
  declare SE smallint;
  declare SD smallint;
begin
  with recursive CHAIN (KOD_USER) as (
      select cast(:KOD_USER as varchar(32)) from RDB$DATABASE
      union all
      select su.KOD_USER from STRUCT_USERS su join CHAIN ch on su.KOD_SUBUSER = ch.KOD_USER
      where not exists (select 1 from RIGHT_DOC r where r.KOD_USER = ch.KOD_USER and r.KOD_CLASS = :KOD_CLASS and r.KOD_ATTR = :KOD_ATTR))
    select coalesce(min(r.RIGHT_VIEW), 1), coalesce(min(r.RIGHT_EDIT), 1), coalesce(min(r.RIGHT_CREATE), 1), coalesce(min(r.RIGHT_DELETE), 1), coalesce(min(r.RIGHT_DROP_STATUS), 1), coalesce(min(r.RIGHT_CH_STATUS), 1)
    from CHAIN ch join RIGHT_DOC r on r.KOD_USER = ch.KOD_USER and r.KOD_CLASS = :KOD_CLASS and r.KOD_ATTR = :KOD_ATTR
    into :RIGHT_VIEW, :RIGHT_EDIT, :RIGHT_CREATE, :RIGHT_DELETE, :RIGHT_DROP_STATUS, :RIGHT_CH_STATUS;
  if (KOD_STATUS is not null) then
  begin
    with recursive CHAIN (KOD_USER) as (
        select cast(:KOD_USER as varchar(32)) from RDB$DATABASE
        union all
        select su.KOD_USER from STRUCT_USERS su join CHAIN ch on su.KOD_SUBUSER = ch.KOD_USER
        where not exists (select 1 from RIGHT_DOC_W_STATUS r where r.KOD_USER = ch.KOD_USER and r.KOD_CLASS = :KOD_CLASS and r.KOD_ATTR = :KOD_ATTR and r.KOD_STATUS = :KOD_STATUS))
      select coalesce(min(r.RIGHT_VIEW), 1), coalesce(min(r.RIGHT_EDIT), 1), coalesce(min(r.RIGHT_DELETE), 1)
      from CHAIN ch join RIGHT_DOC_W_STATUS r on r.KOD_USER = ch.KOD_USER and r.KOD_CLASS = :KOD_CLASS and r.KOD_ATTR = :KOD_ATTR and r.KOD_STATUS = :KOD_STATUS
      into :SV, :SE, :SD;
    RIGHT_VIEW = bin_and(RIGHT_VIEW, SV);
    RIGHT_EDIT = bin_and(RIGHT_EDIT, SE);
    RIGHT_DELETE = bin_and(RIGHT_DELETE, SD);
  end
  if (RIGHT_VIEW = 0) then begin
    RIGHT_EDIT = 0;
    RIGHT_CH_STATUS = 0;
    RIGHT_DROP_STATUS = 0;
    RIGHT_CREATE = 0;
    RIGHT_DELETE = 0;
  end
  suspend;
end^

alter procedure GET_STRUCT_STATUS_RIGHTS (
  KOD_CLASS varchar(32),
  KOD_ATTR varchar(32),
  KOD_STATUS varchar(32),
  KOD_USER varchar(32))
returns (
  KOD_NEXT_STATUS varchar(32),
  RIGHT_CH_STATUS smallint,
  ONCHANGE varchar(254))
as
begin
  for select ss.KOD_NEXT_STATUS, ss.ONCHANGE from STRUCT_STATUS_DOC ss
      where ss.KOD_CLASS = :KOD_CLASS and ss.KOD_ATTR = :KOD_ATTR and ss.KOD_STATUS = :KOD_STATUS
      order by ss.KOD_NEXT_STATUS into :KOD_NEXT_STATUS, :ONCHANGE do
  begin
    with recursive CHAIN (KOD_USER) as (
        select cast(:KOD_USER as varchar(32)) from RDB$DATABASE
        union all
        select su.KOD_USER from STRUCT_USERS su join CHAIN ch on su.KOD_SUBUSER = ch.KOD_USER
        where not exists (select 1 from RIGHT_STATUS r where r.KOD_USER = ch.KOD_USER and r.KOD_CLASS = :KOD_CLASS and r.KOD_ATTR = :KOD_ATTR and r.KOD_STATUS = :KOD_STATUS and r.KOD_NEXT_STATUS = :KOD_NEXT_STATUS))
      select coalesce(min(r.RIGHT_CH_STATUS), 1)
      from CHAIN ch join RIGHT_STATUS r on r.KOD_USER = ch.KOD_USER and r.KOD_CLASS = :KOD_CLASS and r.KOD_ATTR = :KOD_ATTR and r.KOD_STATUS = :KOD_STATUS and r.KOD_NEXT_STATUS = :KOD_NEXT_STATUS
      into :RIGHT_CH_STATUS;
    suspend;
  end
end^

alter procedure GET_ATTR_OBJ (
  KOD_CLASS varchar(32),
  KOD_OBJ varchar(32),
  KOD_ATTR varchar(32))
returns (
  ISNULL smallint,
  VALUE_ATTR varchar(4000))
as
begin
  VALUE_ATTR = null;
  select a.VALUE_ATTR from ATTR_OBJ a where a.KOD_OBJ = :KOD_OBJ and a.KOD_CLASS = :KOD_CLASS and a.KOD_ATTR = :KOD_ATTR
    into :VALUE_ATTR;
  ISNULL = iif(VALUE_ATTR is null, 1, 0);
  suspend;
end^

alter procedure GET_ATTR_OBJ_LIST (
  KOD_CLASS varchar(32),
  KOD_OBJ varchar(32))
returns (
  KOD_ATTR varchar(32),
  VALUE_ATTR varchar(4000))
as
begin
  for select a.KOD_ATTR, a.VALUE_ATTR from ATTR_OBJ a where a.KOD_OBJ = :KOD_OBJ and a.KOD_CLASS = :KOD_CLASS
      order by a.KOD_ATTR into :KOD_ATTR, :VALUE_ATTR do
    suspend;
end^

alter procedure GET_ATTR_LINK (
  KOD_CLASS varchar(32),
  KOD_OBJ varchar(32),
  KOD_SUBCLASS varchar(32),
  KOD_SUBOBJ varchar(32),
  KOD_LINK varchar(32),
  KOD_ATTR varchar(32))
returns (
  ISNULL smallint,
  VALUE_ATTR varchar(4000))
as
begin
  VALUE_ATTR = null;
  select l.VALUE_ATTR from ATTR_LINK l where l.KOD_CLASS = :KOD_CLASS and l.KOD_OBJ = :KOD_OBJ and l.KOD_SUBCLASS = :KOD_SUBCLASS and l.KOD_SUBOBJ = :KOD_SUBOBJ and l.KOD_LINK = :KOD_LINK and l.KOD_ATTR = :KOD_ATTR into :VALUE_ATTR;
  ISNULL = iif(VALUE_ATTR is null, 1, 0);
  suspend;
end^

alter procedure GET_ATTR_LINK_LIST (
  KOD_CLASS varchar(32),
  KOD_OBJ varchar(32),
  KOD_SUBCLASS varchar(32),
  KOD_SUBOBJ varchar(32),
  KOD_LINK varchar(32))
returns (
  KOD_ATTR varchar(32),
  VALUE_ATTR varchar(4000),
  ISNULL smallint)
as
begin
  for select l.KOD_ATTR, l.VALUE_ATTR from ATTR_LINK l where l.KOD_CLASS = :KOD_CLASS and l.KOD_OBJ = :KOD_OBJ and l.KOD_SUBCLASS = :KOD_SUBCLASS and l.KOD_SUBOBJ = :KOD_SUBOBJ and l.KOD_LINK = :KOD_LINK order by l.KOD_ATTR into :KOD_ATTR, :VALUE_ATTR do
  begin
    ISNULL = iif(VALUE_ATTR is null, 1, 0);
    suspend;
  end
end^

alter procedure CHECKIN_ATTR_OBJ (
  KOD_CLASS varchar(32),
  KOD_OBJ varchar(32),
  KOD_ATTR varchar(32),
  KOD_USER varchar(32),
  CUR_CONNECT integer)
returns (
  HOLDER integer)
as
begin
  /* One statement takes the value or finds it held: a session that meets a concurrent taker
     gets the conflict, caught below, and no row. */
  update ATTR_OBJ a set a.CUR_CONNECT = :CUR_CONNECT
    where a.KOD_OBJ = :KOD_OBJ and a.KOD_CLASS = :KOD_CLASS and a.KOD_ATTR = :KOD_ATTR
      and (a.CUR_CONNECT is null or a.CUR_CONNECT = :CUR_CONNECT);
  if (row_count = 0) then
  begin
    if (exists(select 1 from ATTR_OBJ a where a.KOD_OBJ = :KOD_OBJ and a.KOD_CLASS = :KOD_CLASS and a.KOD_ATTR = :KOD_ATTR)) then
      exit;
    insert into ATTR_OBJ (KOD_OBJ, KOD_CLASS, KOD_ATTR, VALUE_ATTR, CUR_CONNECT)
      values (:KOD_OBJ, :KOD_CLASS, :KOD_ATTR, null, :CUR_CONNECT);
  end
  HOLDER = CUR_CONNECT;
  suspend;
  when any do
    exit;
end^

alter procedure CHECKOUT_ATTR_OBJ (
  KOD_CLASS varchar(32),
  KOD_OBJ varchar(32),
  KOD_ATTR varchar(32),
  CUR_CONNECT integer)
returns (
  RELEASED integer)
as
begin
  update ATTR_OBJ a set a.CUR_CONNECT = null
    where a.KOD_OBJ = :KOD_OBJ and a.KOD_CLASS = :KOD_CLASS and a.KOD_ATTR = :KOD_ATTR and a.CUR_CONNECT = :CUR_CONNECT;
  RELEASED = row_count;
  if (RELEASED > 0) then suspend;
end^

alter procedure SEND_NOTIFY_TO_USER (
  ID integer,
  FROM_USER varchar(32),
  NOTIFY blob sub_type text,
  SUBJ varchar(254),
  TO_USER varchar(32),
  FILE_ blob sub_type 0)
returns (
  ID_ integer)
as
begin
  /* The first recipient makes the message (ID null or 0); the others are added to it by its number. */
  ID_ = ID;
  if (ID_ is null or ID_ = 0) then
  begin
    ID_ = next value for GEN_NOTIFICATIONS;
    insert into NOTIFICATIONS (ID, FROM_USER, FROM_DATE, SUBJ, NOTIFY, FILE_)
      values (:ID_, :FROM_USER, current_timestamp, :SUBJ, :NOTIFY, :FILE_);
  end
  update or insert into NOTIFY_ADDRESS (ID, TO_USER, DATE_READED, DATE_DELETED) values (:ID_, :TO_USER, null, null)
    matching (ID, TO_USER);
  suspend;
end^

alter procedure GET_ATTRTIPDET_ID
returns (
  NEW_ID integer)
as
begin
  NEW_ID = next value for GEN_ATTR_TIPDET;
  suspend;
end^

alter procedure LOGOUT_ (
  CUR_CONNECT integer,
  RM_ID integer)
as
begin
  insert into SESSION_EVENTS (EVENT, CUR_CONNECT, RM_ID) values ('LOGOUT', :CUR_CONNECT, :RM_ID);
  update ATTR_OBJ a set a.CUR_CONNECT = null where a.CUR_CONNECT = :CUR_CONNECT;
  update DOC_OBJ d set d.CUR_CONNECT = null where d.CUR_CONNECT = :CUR_CONNECT;
  delete from LOGINED_USERS l where l.CUR_CONNECT = :CUR_CONNECT;
  update SESSIONS s set s.LOGOUT_TIME = current_timestamp where s.CUR_CONNECT = :CUR_CONNECT and s.LOGOUT_TIME is null;
end^

alter procedure SET_ATTR_OBJ_VALUE (
  KOD_CLASS varchar(32),
  KOD_OBJ varchar(32),
  KOD_ATTR varchar(32),
  VALUE_ATTR varchar(4000))
as
begin
  update or insert into ATTR_OBJ (KOD_OBJ, KOD_CLASS, KOD_ATTR, VALUE_ATTR) values (:KOD_OBJ, :KOD_CLASS, :KOD_ATTR, :VALUE_ATTR)
    matching (KOD_OBJ, KOD_CLASS, KOD_ATTR);
end^

alter procedure SET_ATTR_LINK_VALUE (
  KOD_CLASS varchar(32),
  KOD_OBJ varchar(32),
  KOD_SUBCLASS varchar(32),
  KOD_SUBOBJ varchar(32),
  KOD_LINK varchar(32),
  KOD_ATTR varchar(32),
  VALUE_ATTR varchar(4000))
as
begin
  update or insert into ATTR_LINK (KOD_CLASS, KOD_OBJ, KOD_SUBCLASS, KOD_SUBOBJ, KOD_LINK, KOD_ATTR, VALUE_ATTR) values (:KOD_CLASS, :KOD_OBJ, :KOD_SUBCLASS, :KOD_SUBOBJ, :KOD_LINK, :KOD_ATTR, :VALUE_ATTR)
    matching (KOD_CLASS, KOD_OBJ, KOD_SUBCLASS, KOD_SUBOBJ, KOD_LINK, KOD_ATTR);
end^

alter procedure SET_NOTIFY_DATE (
  KIND varchar(16),
  ID integer,
  TO_USER varchar(32))
as
begin
  if (upper(KIND) = 'READ') then
    update NOTIFY_ADDRESS n set n.DATE_READED = current_timestamp where n.ID = :ID and n.TO_USER = :TO_USER;
  else if (upper(KIND) = 'DELETE') then
    update NOTIFY_ADDRESS n set n.DATE_DELETED = current_timestamp where n.ID = :ID and n.TO_USER = :TO_USER;
  else
    exception E_BAD_ARGUMENT 'SET_NOTIFY_DATE: the kind is READ or DELETE';
end^

alter procedure SET_DOC_BLANK_LINK (
  KOD_CLASS varchar(32),
  KOD_BLANK varchar(32),
  KOD_ATTR varchar(32),
  LINK_EXISTS smallint,
  DEFAULT_BLANK smallint)
as
begin
  if (LINK_EXISTS = 1) then
  begin
    if (DEFAULT_BLANK = 1) then
      update ATTR_BLANK b set b.DEFAULT_BLANK = 0
        where b.KOD_CLASS = :KOD_CLASS and b.KOD_ATTR = :KOD_ATTR and b.KOD_BLANK <> :KOD_BLANK;
    update or insert into ATTR_BLANK (KOD_CLASS, KOD_ATTR, KOD_BLANK, DEFAULT_BLANK)
      values (:KOD_CLASS, :KOD_ATTR, :KOD_BLANK, :DEFAULT_BLANK) matching (KOD_CLASS, KOD_ATTR, KOD_BLANK);
  end
  else
    delete from ATTR_BLANK b where b.KOD_CLASS = :KOD_CLASS and b.KOD_ATTR = :KOD_ATTR and b.KOD_BLANK = :KOD_BLANK;
end^

alter procedure SET_CLASS_RIGHTS (
  KOD_CLASS varchar(32),
  KOD_USER varchar(32),
  RIGHT_VIEW smallint,
  RIGHT_EDIT smallint,
  RIGHT_CREATE smallint,
  RIGHT_CH_STATUS smallint,
  RIGHT_DELETE smallint)
as
begin
  update or insert into RIGHT_CLASS (KOD_USER, KOD_CLASS, RIGHT_VIEW, RIGHT_EDIT, RIGHT_CREATE, RIGHT_DELETE)
    values (:KOD_USER, :KOD_CLASS, :RIGHT_VIEW, :RIGHT_EDIT, :RIGHT_CREATE, :RIGHT_DELETE)
    matching (KOD_USER, KOD_CLASS);
end^

alter procedure INHERIT_CLASS_RIGHTS (
  KOD_CLASS varchar(32),
  KOD_USER varchar(32),
  RIGHT_VIEW smallint,
  RIGHT_EDIT smallint,
  RIGHT_CREATE smallint,
  RIGHT_CH_STATUS smallint,
  RIGHT_DELETE smallint)
as
  declare M varchar(32);
  declare N_RIGHT_VIEW smallint;
  declare N_RIGHT_EDIT smallint;
  declare N_RIGHT_CREATE smallint;
  declare N_RIGHT_DELETE smallint;
begin
  for select su.KOD_SUBUSER from STRUCT_USERS su where su.KOD_USER = :KOD_USER into :M do
  begin
    select coalesce(min(r.RIGHT_VIEW), 1), coalesce(min(r.RIGHT_EDIT), 1), coalesce(min(r.RIGHT_CREATE), 1), coalesce(min(r.RIGHT_DELETE), 1)
      from STRUCT_USERS g join RIGHT_CLASS r on r.KOD_USER = g.KOD_USER and r.KOD_CLASS = :KOD_CLASS
      where g.KOD_SUBUSER = :M
      into :N_RIGHT_VIEW, :N_RIGHT_EDIT, :N_RIGHT_CREATE, :N_RIGHT_DELETE;
    update or insert into RIGHT_CLASS (KOD_USER, KOD_CLASS, RIGHT_VIEW, RIGHT_EDIT, RIGHT_CREATE, RIGHT_DELETE)
      values (:M, :KOD_CLASS, :N_RIGHT_VIEW, :N_RIGHT_EDIT, :N_RIGHT_CREATE, :N_RIGHT_DELETE)
      matching (KOD_USER, KOD_CLASS);
    execute procedure INHERIT_CLASS_RIGHTS :KOD_CLASS, :M, :N_RIGHT_VIEW, :N_RIGHT_EDIT, :N_RIGHT_CREATE, :RIGHT_CH_STATUS, :N_RIGHT_DELETE;
  end
end^

alter procedure SET_ATTR_RIGHTS (
  KOD_CLASS varchar(32),
  KOD_ATTR varchar(32),
  KOD_USER varchar(32),
  RIGHT_VIEW smallint,
  RIGHT_EDIT smallint,
  RIGHT_CREATE smallint,
  RIGHT_DELETE smallint)
as
begin
  update or insert into RIGHT_ATTR (KOD_USER, KOD_CLASS, KOD_ATTR, RIGHT_VIEW, RIGHT_EDIT)
    values (:KOD_USER, :KOD_CLASS, :KOD_ATTR, :RIGHT_VIEW, :RIGHT_EDIT)
    matching (KOD_USER, KOD_CLASS, KOD_ATTR);
end^

alter procedure INHERIT_ATTR_RIGHTS (
  KOD_CLASS varchar(32),
  KOD_ATTR varchar(32),
  KOD_USER varchar(32),
  RIGHT_VIEW smallint,
  RIGHT_EDIT smallint,
  RIGHT_CREATE smallint,
  RIGHT_DELETE smallint)
as
  declare M varchar(32);
  declare N_RIGHT_VIEW smallint;
  declare N_RIGHT_EDIT smallint;
begin
  for select su.KOD_SUBUSER from STRUCT_USERS su where su.KOD_USER = :KOD_USER into :M do
  begin
    select coalesce(min(r.RIGHT_VIEW), 1), coalesce(min(r.RIGHT_EDIT), 1)
      from STRUCT_USERS g join RIGHT_ATTR r on r.KOD_USER = g.KOD_USER and r.KOD_CLASS = :KOD_CLASS and r.KOD_ATTR = :KOD_ATTR
      where g.KOD_SUBUSER = :M
      into :N_RIGHT_VIEW, :N_RIGHT_EDIT;
    update or insert into RIGHT_ATTR (KOD_USER, KOD_CLASS, KOD_ATTR, RIGHT_VIEW, RIGHT_EDIT)
      values (:M, :KOD_CLASS, :KOD_ATTR, :N_RIGHT_VIEW, :N_RIGHT_EDIT)
      matching (KOD_USER, KOD_CLASS, KOD_ATTR);
    execute procedure INHERIT_ATTR_RIGHTS :KOD_CLASS, :KOD_ATTR, :M, :N_RIGHT_VIEW, :N_RIGHT_EDIT, :RIGHT_CREATE, :RIGHT_DELETE;
  end
end^

alter procedure SET_DOC_RIGHTS (
  KOD_CLASS varchar(32),
  KOD_ATTR varchar(32),
  KOD_USER varchar(32),
  RIGHT_VIEW smallint,
  RIGHT_EDIT smallint,
  RIGHT_CREATE smallint,
  RIGHT_DELETE smallint,
  RIGHT_CH_STATUS smallint,
  RIGHT_DROP_STATUS smallint)
as
begin
  update or insert into RIGHT_DOC (KOD_USER, KOD_CLASS, KOD_ATTR, RIGHT_VIEW, RIGHT_EDIT, RIGHT_CREATE, RIGHT_DELETE, RIGHT_DROP_STATUS, RIGHT_CH_STATUS)
    values (:KOD_USER, :KOD_CLASS, :KOD_ATTR, :RIGHT_VIEW, :RIGHT_EDIT, :RIGHT_CREATE, :RIGHT_DELETE, :RIGHT_DROP_STATUS, :RIGHT_CH_STATUS)
    matching (KOD_USER, KOD_CLASS, KOD_ATTR);
end^

alter procedure INHERIT_DOC_RIGHTS (
  KOD_CLASS varchar(32),
  KOD_ATTR varchar(32),
  KOD_USER varchar(32),
  RIGHT_VIEW smallint,
  RIGHT_EDIT smallint,
  RIGHT_CREATE smallint,
  RIGHT_DELETE smallint,
  RIGHT_CH_STATUS smallint,
  RIGHT_DROP_STATUS smallint)
as
  declare M varchar(32);
  declare N_RIGHT_VIEW smallint;
  declare N_RIGHT_EDIT smallint;
  declare N_RIGHT_CREATE smallint;
  declare N_RIGHT_DELETE smallint;
  declare N_RIGHT_DROP_STATUS smallint;
  declare N_RIGHT_CH_STATUS smallint;
begin
  for select su.KOD_SUBUSER from STRUCT_USERS su where su.KOD_USER = :KOD_USER into :M do
  begin
    select coalesce(min(r.RIGHT_VIEW), 1), coalesce(min(r.RIGHT_EDIT), 1), coalesce(min(r.RIGHT_CREATE), 1), coalesce(min(r.RIGHT_DELETE), 1), coalesce(min(r.RIGHT_DROP_STATUS), 1), coalesce(min(r.RIGHT_CH_STATUS), 1)
      from STRUCT_USERS g join RIGHT_DOC r on r.KOD_USER = g.KOD_USER and r.KOD_CLASS = :KOD_CLASS and r.KOD_ATTR = :KOD_ATTR
      where g.KOD_SUBUSER = :M
      into :N_RIGHT_VIEW, :N_RIGHT_EDIT, :N_RIGHT_CREATE, :N_RIGHT_DELETE, :N_RIGHT_DROP_STATUS, :N_RIGHT_CH_STATUS;
    update or insert into RIGHT_DOC (KOD_USER, KOD_CLASS, KOD_ATTR, RIGHT_VIEW, RIGHT_EDIT, RIGHT_CREATE, RIGHT_DELETE, RIGHT_DROP_STATUS, RIGHT_CH_STATUS)
      values (:M, :KOD_CLASS, :KOD_ATTR, :N_RIGHT_VIEW, :N_RIGHT_EDIT, :N_RIGHT_CREATE, :N_RIGHT_DELETE, :N_RIGHT_DROP_STATUS, :N_RIGHT_CH_STATUS)
      matching (KOD_USER, KOD_CLASS, KOD_ATTR);
    execute procedure INHERIT_DOC_RIGHTS :KOD_CLASS, :KOD_ATTR, :M, :N_RIGHT_VIEW, :N_RIGHT_EDIT, :N_RIGHT_CREATE, :N_RIGHT_DELETE, :N_RIGHT_CH_STATUS, :N_RIGHT_DROP_STATUS;
  end
end^

alter procedure SET_DOC_RIGHTS_W_STATUS (
  KOD_CLASS varchar(32),
  KOD_ATTR varchar(32),
  KOD_USER varchar(32),
  KOD_STATUS varchar(32),
  RIGHT_VIEW smallint,
  RIGHT_EDIT smallint,
  RIGHT_DELETE smallint)
as
begin
  update or insert into RIGHT_DOC_W_STATUS (KOD_USER, KOD_CLASS, KOD_ATTR, KOD_STATUS, RIGHT_VIEW, RIGHT_EDIT, RIGHT_DELETE)
    values (:KOD_USER, :KOD_CLASS, :KOD_ATTR, :KOD_STATUS, :RIGHT_VIEW, :RIGHT_EDIT, :RIGHT_DELETE)
    matching (KOD_USER, KOD_CLASS, KOD_ATTR, KOD_STATUS);
end^

alter procedure INHERIT_DOC_RIGHTS_W_STATUS (
  KOD_CLASS varchar(32),
  KOD_ATTR varchar(32),
  KOD_USER varchar(32),
  KOD_STATUS varchar(32),
  RIGHT_VIEW smallint,
  RIGHT_EDIT smallint,
  RIGHT_DELETE smallint)
as
  declare M varchar(32);
  declare N_RIGHT_VIEW smallint;
  declare N_RIGHT_EDIT smallint;
  declare N_RIGHT_DELETE smallint;
begin
  for select su.KOD_SUBUSER from STRUCT_USERS su where su.KOD_USER = :KOD_USER into :M do
  begin
    select coalesce(min(r.RIGHT_VIEW), 1), coalesce(min(r.RIGHT_EDIT), 1), coalesce(min(r.RIGHT_DELETE), 1)
      from STRUCT_USERS g join RIGHT_DOC_W_STATUS r on r.KOD_USER = g.KOD_USER and r.KOD_CLASS = :KOD_CLASS and r.KOD_ATTR = :KOD_ATTR and r.KOD_STATUS = :KOD_STATUS
      where g.KOD_SUBUSER = :M
      into :N_RIGHT_VIEW, :N_RIGHT_EDIT, :N_RIGHT_DELETE;
    update or insert into RIGHT_DOC_W_STATUS (KOD_USER, KOD_CLASS, KOD_ATTR, KOD_STATUS, RIGHT_VIEW, RIGHT_EDIT, RIGHT_DELETE)
      values (:M, :KOD_CLASS, :KOD_ATTR, :KOD_STATUS, :N_RIGHT_VIEW, :N_RIGHT_EDIT, :N_RIGHT_DELETE)
      matching (KOD_USER, KOD_CLASS, KOD_ATTR, KOD_STATUS);
    execute procedure INHERIT_DOC_RIGHTS_W_STATUS :KOD_CLASS, :KOD_ATTR, :M, :KOD_STATUS, :N_RIGHT_VIEW, :N_RIGHT_EDIT, :N_RIGHT_DELETE;
  end
end^

alter procedure SET_ACTION_RIGHTS (
  KOD_METHOD varchar(32),
  KOD_ACTION varchar(32),
  KOD_USER varchar(32),
  RIGHT_EXECUTE smallint)
as
begin
  update or insert into RIGHT_ACTION (KOD_USER, KOD_METHOD, KOD_ACTION, RIGHT_EXECUTE)
    values (:KOD_USER, :KOD_METHOD, :KOD_ACTION, :RIGHT_EXECUTE)
    matching (KOD_USER, KOD_METHOD, KOD_ACTION);
end^

alter procedure INHERIT_ACTION_RIGHTS (
  KOD_METHOD varchar(32),
  KOD_ACTION varchar(32),
  KOD_USER varchar(32),
  RIGHT_EXECUTE smallint)
as
  declare M varchar(32);
  declare N_RIGHT_EXECUTE smallint;
begin
  for select su.KOD_SUBUSER from STRUCT_USERS su where su.KOD_USER = :KOD_USER into :M do
  begin
    select coalesce(min(r.RIGHT_EXECUTE), 1)
      from STRUCT_USERS g join RIGHT_ACTION r on r.KOD_USER = g.KOD_USER and r.KOD_METHOD = :KOD_METHOD and r.KOD_ACTION = :KOD_ACTION
      where g.KOD_SUBUSER = :M
      into :N_RIGHT_EXECUTE;
    update or insert into RIGHT_ACTION (KOD_USER, KOD_METHOD, KOD_ACTION, RIGHT_EXECUTE)
      values (:M, :KOD_METHOD, :KOD_ACTION, :N_RIGHT_EXECUTE)
      matching (KOD_USER, KOD_METHOD, KOD_ACTION);
    execute procedure INHERIT_ACTION_RIGHTS :KOD_METHOD, :KOD_ACTION, :M, :N_RIGHT_EXECUTE;
  end
end^

alter procedure SET_LINK_RIGHTS (
  KOD_LINK varchar(32),
  KOD_USER varchar(32),
  RIGHT_VIEW smallint,
  RIGHT_CREATE smallint,
  RIGHT_DELETE smallint)
as
begin
  update or insert into RIGHT_LINK (KOD_USER, KOD_LINK, RIGHT_VIEW, RIGHT_CREATE, RIGHT_DELETE)
    values (:KOD_USER, :KOD_LINK, :RIGHT_VIEW, :RIGHT_CREATE, :RIGHT_DELETE)
    matching (KOD_USER, KOD_LINK);
end^

alter procedure INHERIT_LINK_RIGHTS (
  KOD_LINK varchar(32),
  KOD_USER varchar(32),
  RIGHT_VIEW smallint,
  RIGHT_CREATE smallint,
  RIGHT_DELETE smallint)
as
  declare M varchar(32);
  declare N_RIGHT_VIEW smallint;
  declare N_RIGHT_CREATE smallint;
  declare N_RIGHT_DELETE smallint;
begin
  for select su.KOD_SUBUSER from STRUCT_USERS su where su.KOD_USER = :KOD_USER into :M do
  begin
    select coalesce(min(r.RIGHT_VIEW), 1), coalesce(min(r.RIGHT_CREATE), 1), coalesce(min(r.RIGHT_DELETE), 1)
      from STRUCT_USERS g join RIGHT_LINK r on r.KOD_USER = g.KOD_USER and r.KOD_LINK = :KOD_LINK
      where g.KOD_SUBUSER = :M
      into :N_RIGHT_VIEW, :N_RIGHT_CREATE, :N_RIGHT_DELETE;
    update or insert into RIGHT_LINK (KOD_USER, KOD_LINK, RIGHT_VIEW, RIGHT_CREATE, RIGHT_DELETE)
      values (:M, :KOD_LINK, :N_RIGHT_VIEW, :N_RIGHT_CREATE, :N_RIGHT_DELETE)
      matching (KOD_USER, KOD_LINK);
    execute procedure INHERIT_LINK_RIGHTS :KOD_LINK, :M, :N_RIGHT_VIEW, :N_RIGHT_CREATE, :N_RIGHT_DELETE;
  end
end^

alter procedure SET_ATTR_LINK_RIGHTS (
  KOD_LINK varchar(32),
  KOD_ATTR varchar(32),
  KOD_USER varchar(32),
  RIGHT_VIEW smallint,
  RIGHT_EDIT smallint)
as
begin
  update or insert into RIGHT_ATTR_LINK (KOD_USER, KOD_LINK, KOD_ATTR, RIGHT_VIEW, RIGHT_EDIT)
    values (:KOD_USER, :KOD_LINK, :KOD_ATTR, :RIGHT_VIEW, :RIGHT_EDIT)
    matching (KOD_USER, KOD_LINK, KOD_ATTR);
end^

alter procedure INHERIT_ATTR_LINK_RIGHTS (
  KOD_LINK varchar(32),
  KOD_ATTR varchar(32),
  KOD_USER varchar(32),
  RIGHT_VIEW smallint,
  RIGHT_EDIT smallint)
as
  declare M varchar(32);
  declare N_RIGHT_VIEW smallint;
  declare N_RIGHT_EDIT smallint;
begin
  for select su.KOD_SUBUSER from STRUCT_USERS su where su.KOD_USER = :KOD_USER into :M do
  begin
    select coalesce(min(r.RIGHT_VIEW), 1), coalesce(min(r.RIGHT_EDIT), 1)
      from STRUCT_USERS g join RIGHT_ATTR_LINK r on r.KOD_USER = g.KOD_USER and r.KOD_LINK = :KOD_LINK and r.KOD_ATTR = :KOD_ATTR
      where g.KOD_SUBUSER = :M
      into :N_RIGHT_VIEW, :N_RIGHT_EDIT;
    update or insert into RIGHT_ATTR_LINK (KOD_USER, KOD_LINK, KOD_ATTR, RIGHT_VIEW, RIGHT_EDIT)
      values (:M, :KOD_LINK, :KOD_ATTR, :N_RIGHT_VIEW, :N_RIGHT_EDIT)
      matching (KOD_USER, KOD_LINK, KOD_ATTR);
    execute procedure INHERIT_ATTR_LINK_RIGHTS :KOD_LINK, :KOD_ATTR, :M, :N_RIGHT_VIEW, :N_RIGHT_EDIT;
  end
end^

alter procedure SET_REC_RIGHTS (
  KOD_CLASS varchar(32),
  KOD_ATTR varchar(32),
  KOD_REC varchar(32),
  KOD_USER varchar(32),
  RIGHT_EDIT smallint,
  RIGHT_ADD smallint,
  RIGHT_INSERT smallint,
  RIGHT_DELETE smallint)
as
begin
  update or insert into RIGHT_REC (KOD_USER, KOD_CLASS, KOD_ATTR, KOD_REC, RIGHT_EDIT, RIGHT_ADD, RIGHT_INSERT, RIGHT_DELETE)
    values (:KOD_USER, :KOD_CLASS, :KOD_ATTR, :KOD_REC, :RIGHT_EDIT, :RIGHT_ADD, :RIGHT_INSERT, :RIGHT_DELETE)
    matching (KOD_USER, KOD_CLASS, KOD_ATTR, KOD_REC);
end^

alter procedure INHERIT_REC_RIGHTS (
  KOD_CLASS varchar(32),
  KOD_ATTR varchar(32),
  KOD_REC varchar(32),
  KOD_USER varchar(32),
  RIGHT_EDIT smallint,
  RIGHT_ADD smallint,
  RIGHT_INSERT smallint,
  RIGHT_DELETE smallint)
as
  declare M varchar(32);
  declare N_RIGHT_EDIT smallint;
  declare N_RIGHT_ADD smallint;
  declare N_RIGHT_INSERT smallint;
  declare N_RIGHT_DELETE smallint;
begin
  for select su.KOD_SUBUSER from STRUCT_USERS su where su.KOD_USER = :KOD_USER into :M do
  begin
    select coalesce(min(r.RIGHT_EDIT), 1), coalesce(min(r.RIGHT_ADD), 1), coalesce(min(r.RIGHT_INSERT), 1), coalesce(min(r.RIGHT_DELETE), 1)
      from STRUCT_USERS g join RIGHT_REC r on r.KOD_USER = g.KOD_USER and r.KOD_CLASS = :KOD_CLASS and r.KOD_ATTR = :KOD_ATTR and r.KOD_REC = :KOD_REC
      where g.KOD_SUBUSER = :M
      into :N_RIGHT_EDIT, :N_RIGHT_ADD, :N_RIGHT_INSERT, :N_RIGHT_DELETE;
    update or insert into RIGHT_REC (KOD_USER, KOD_CLASS, KOD_ATTR, KOD_REC, RIGHT_EDIT, RIGHT_ADD, RIGHT_INSERT, RIGHT_DELETE)
      values (:M, :KOD_CLASS, :KOD_ATTR, :KOD_REC, :N_RIGHT_EDIT, :N_RIGHT_ADD, :N_RIGHT_INSERT, :N_RIGHT_DELETE)
      matching (KOD_USER, KOD_CLASS, KOD_ATTR, KOD_REC);
    execute procedure INHERIT_REC_RIGHTS :KOD_CLASS, :KOD_ATTR, :KOD_REC, :M, :N_RIGHT_EDIT, :N_RIGHT_ADD, :N_RIGHT_INSERT, :N_RIGHT_DELETE;
  end
end^

alter procedure SET_REC_RIGHTS_W_STATUS (
  KOD_CLASS varchar(32),
  KOD_ATTR varchar(32),
  KOD_REC varchar(32),
  KOD_USER varchar(32),
  KOD_STATUS varchar(32),
  RIGHT_EDIT smallint,
  RIGHT_ADD smallint,
  RIGHT_INSERT smallint,
  RIGHT_DELETE smallint)
as
begin
  update or insert into RIGHT_REC_W_STATUS (KOD_USER, KOD_CLASS, KOD_ATTR, KOD_REC, KOD_STATUS, RIGHT_EDIT, RIGHT_ADD, RIGHT_INSERT, RIGHT_DELETE)
    values (:KOD_USER, :KOD_CLASS, :KOD_ATTR, :KOD_REC, :KOD_STATUS, :RIGHT_EDIT, :RIGHT_ADD, :RIGHT_INSERT, :RIGHT_DELETE)
    matching (KOD_USER, KOD_CLASS, KOD_ATTR, KOD_REC, KOD_STATUS);
end^

alter procedure INHERIT_REC_RIGHTS_W_STATUS (
  KOD_CLASS varchar(32),
  KOD_ATTR varchar(32),
  KOD_REC varchar(32),
  KOD_USER varchar(32),
  KOD_STATUS varchar(32),
  RIGHT_EDIT smallint,
  RIGHT_ADD smallint,
  RIGHT_INSERT smallint,
  RIGHT_DELETE smallint)
as
  declare M varchar(32);
  declare N_RIGHT_EDIT smallint;
  declare N_RIGHT_ADD smallint;
  declare N_RIGHT_INSERT smallint;
  declare N_RIGHT_DELETE smallint;
begin
  for select su.KOD_SUBUSER from STRUCT_USERS su where su.KOD_USER = :KOD_USER into :M do
  begin
    select coalesce(min(r.RIGHT_EDIT), 1), coalesce(min(r.RIGHT_ADD), 1), coalesce(min(r.RIGHT_INSERT), 1), coalesce(min(r.RIGHT_DELETE), 1)
      from STRUCT_USERS g join RIGHT_REC_W_STATUS r on r.KOD_USER = g.KOD_USER and r.KOD_CLASS = :KOD_CLASS and r.KOD_ATTR = :KOD_ATTR and r.KOD_REC = :KOD_REC and r.KOD_STATUS = :KOD_STATUS
      where g.KOD_SUBUSER = :M
      into :N_RIGHT_EDIT, :N_RIGHT_ADD, :N_RIGHT_INSERT, :N_RIGHT_DELETE;
    update or insert into RIGHT_REC_W_STATUS (KOD_USER, KOD_CLASS, KOD_ATTR, KOD_REC, KOD_STATUS, RIGHT_EDIT, RIGHT_ADD, RIGHT_INSERT, RIGHT_DELETE)
      values (:M, :KOD_CLASS, :KOD_ATTR, :KOD_REC, :KOD_STATUS, :N_RIGHT_EDIT, :N_RIGHT_ADD, :N_RIGHT_INSERT, :N_RIGHT_DELETE)
      matching (KOD_USER, KOD_CLASS, KOD_ATTR, KOD_REC, KOD_STATUS);
    execute procedure INHERIT_REC_RIGHTS_W_STATUS :KOD_CLASS, :KOD_ATTR, :KOD_REC, :M, :KOD_STATUS, :N_RIGHT_EDIT, :N_RIGHT_ADD, :N_RIGHT_INSERT, :N_RIGHT_DELETE;
  end
end^

alter procedure SET_FIELD_RIGHTS (
  KOD_CLASS varchar(32),
  KOD_ATTR varchar(32),
  KOD_FIELD varchar(32),
  KOD_USER varchar(32),
  RIGHT_EDIT smallint)
as
begin
  update or insert into RIGHT_FIELD (KOD_USER, KOD_CLASS, KOD_ATTR, KOD_FIELD, RIGHT_EDIT)
    values (:KOD_USER, :KOD_CLASS, :KOD_ATTR, :KOD_FIELD, :RIGHT_EDIT)
    matching (KOD_USER, KOD_CLASS, KOD_ATTR, KOD_FIELD);
end^

alter procedure INHERIT_FIELD_RIGHTS (
  KOD_CLASS varchar(32),
  KOD_ATTR varchar(32),
  KOD_FIELD varchar(32),
  KOD_USER varchar(32),
  RIGHT_EDIT smallint)
as
  declare M varchar(32);
  declare N_RIGHT_EDIT smallint;
begin
  for select su.KOD_SUBUSER from STRUCT_USERS su where su.KOD_USER = :KOD_USER into :M do
  begin
    select coalesce(min(r.RIGHT_EDIT), 1)
      from STRUCT_USERS g join RIGHT_FIELD r on r.KOD_USER = g.KOD_USER and r.KOD_CLASS = :KOD_CLASS and r.KOD_ATTR = :KOD_ATTR and r.KOD_FIELD = :KOD_FIELD
      where g.KOD_SUBUSER = :M
      into :N_RIGHT_EDIT;
    update or insert into RIGHT_FIELD (KOD_USER, KOD_CLASS, KOD_ATTR, KOD_FIELD, RIGHT_EDIT)
      values (:M, :KOD_CLASS, :KOD_ATTR, :KOD_FIELD, :N_RIGHT_EDIT)
      matching (KOD_USER, KOD_CLASS, KOD_ATTR, KOD_FIELD);
    execute procedure INHERIT_FIELD_RIGHTS :KOD_CLASS, :KOD_ATTR, :KOD_FIELD, :M, :N_RIGHT_EDIT;
  end
end^

alter procedure SET_FIELD_RIGHTS_W_STATUS (
  KOD_CLASS varchar(32),
  KOD_ATTR varchar(32),
  KOD_FIELD varchar(32),
  KOD_USER varchar(32),
  KOD_STATUS varchar(32),
  RIGHT_EDIT smallint)
as
begin
  update or insert into RIGHT_FIELD_W_STATUS (KOD_USER, KOD_CLASS, KOD_ATTR, KOD_FIELD, KOD_STATUS, RIGHT_EDIT)
    values (:KOD_USER, :KOD_CLASS, :KOD_ATTR, :KOD_FIELD, :KOD_STATUS, :RIGHT_EDIT)
    matching (KOD_USER, KOD_CLASS, KOD_ATTR, KOD_FIELD, KOD_STATUS);
end^

alter procedure INHERIT_FIELD_RIGHTS_W_STATUS (
  KOD_CLASS varchar(32),
  KOD_ATTR varchar(32),
  KOD_FIELD varchar(32),
  KOD_USER varchar(32),
  KOD_STATUS varchar(32),
  RIGHT_EDIT smallint)
as
  declare M varchar(32);
  declare N_RIGHT_EDIT smallint;
begin
  for select su.KOD_SUBUSER from STRUCT_USERS su where su.KOD_USER = :KOD_USER into :M do
  begin
    select coalesce(min(r.RIGHT_EDIT), 1)
      from STRUCT_USERS g join RIGHT_FIELD_W_STATUS r on r.KOD_USER = g.KOD_USER and r.KOD_CLASS = :KOD_CLASS and r.KOD_ATTR = :KOD_ATTR and r.KOD_FIELD = :KOD_FIELD and r.KOD_STATUS = :KOD_STATUS
      where g.KOD_SUBUSER = :M
      into :N_RIGHT_EDIT;
    update or insert into RIGHT_FIELD_W_STATUS (KOD_USER, KOD_CLASS, KOD_ATTR, KOD_FIELD, KOD_STATUS, RIGHT_EDIT)
      values (:M, :KOD_CLASS, :KOD_ATTR, :KOD_FIELD, :KOD_STATUS, :N_RIGHT_EDIT)
      matching (KOD_USER, KOD_CLASS, KOD_ATTR, KOD_FIELD, KOD_STATUS);
    execute procedure INHERIT_FIELD_RIGHTS_W_STATUS :KOD_CLASS, :KOD_ATTR, :KOD_FIELD, :M, :KOD_STATUS, :N_RIGHT_EDIT;
  end
end^

commit^

/* The workplaces, as one text: four cells a workplace (name, code, note, type), each cell ended
   by the character 1, workplaces in N_ order (the login dialog reads the first and the fourth). */
create function GET_RM_LIST returns varchar(8000)
as
  declare R varchar(8000) = '';
  declare NAME_RM varchar(254);
  declare KOD_RM varchar(32);
  declare NOTE varchar(254);
  declare RM_TYPE integer;
begin
  for select r.NAME_RM, r.KOD_RM, r.NOTE, r.RM_TYPE from RM_LIST r order by r.N_ into :NAME_RM, :KOD_RM, :NOTE, :RM_TYPE do
    R = R || NAME_RM || ascii_char(1) || coalesce(KOD_RM, '') || ascii_char(1) || coalesce(NOTE, '') || ascii_char(1) ||
        coalesce(RM_TYPE, 0) || ascii_char(1);
  return R;
end^

set term ; ^
commit;
