-- Sample rows of the remote database: the sample users and customers, the price
-- rules, short codes, web parts, a special-order request and order history.
-- Dates relative to the server's clock (ostrel_sysdate(days)) are taken when the
-- database is made. Passwords are stored as the server stores them (ZOX_ENCRYPT).
-- The logins are listed in README.md beside this file.

INSERT INTO APCONTROL VALUES ('1', '1');

-- Users: a user with a customer in both masters, a user whose customer is in
-- neither, a second customer's user, and an ID and a password holding quotes.
INSERT INTO MS_USER_MST VALUES
  ('KZJ', 'zox-user', '10000001', '100001', '見本 太郎', '設計部', '03-1234-5678', '03-1234-5679', 'taro@example.com'),
  ('KZJ', 'ec-user', '10000002', '900001', '試験 次郎', '技術課', '06-2345-6789', '06-2345-6780', 'jiro@example.com'),
  ('KZJ', 'nolt-user', '10000003', '100003', '認証 花子', '生産技術部', '052-345-6789', '052-345-6780', 'hanako@example.com'),
  ('KZJ', 'o''brien', '10000004', '100001', 'オブライエン', '設計部', '03-1234-5670', '03-1234-5679', 'obrien@example.com');

INSERT INTO MS_ACCOUNT_MST VALUES
  ('10000001', ZOX_ENCRYPT('zox-pass'), 'KZJ'),
  ('10000002', ZOX_ENCRYPT('ec-pass'), 'KZJ'),
  ('10000003', ZOX_ENCRYPT('nolt-pass'), 'KZJ'),
  ('10000004', ZOX_ENCRYPT('it''s -- ok;'), 'KZJ');

INSERT INTO EC_CUSTOMER_MST VALUES
  ('KZJ', '100001', '01', '株式会社見本機械', '購買部', '発注 一郎', '資材課', '納品 三郎'),
  ('KZJ', '100003', '02', 'サンプル精機株式会社', '調達課', '調達 四郎', '倉庫', '受入 五郎');

INSERT INTO EC_TOKUISAKI_MST VALUES
  ('100001', '01', '株式会社見本機械', '購買部', '発注 一郎', '資材課', '納品 三郎'),
  ('100003', '02', 'サンプル精機株式会社', '調達課', '調達 四郎', '倉庫', '受入 五郎');

-- Price rules. Every code that begins with a letter other than X has a standard price;
-- the longer prefixes below override it; codes beginning "NGX" fail.
WITH RECURSIVE L(C) AS (SELECT 'A' UNION ALL SELECT char(unicode(C) + 1) FROM L WHERE C < 'Z')
INSERT INTO QUARN_PRICE_RULE (CODE_PREFIX, SINANM, SIIRECD,
  NUMMIN1, NUMMAX1, URI1, SITANKA1, NOUKI1, NUMMIN2, NUMMAX2, URI2, SITANKA2, NOUKI2,
  NUMMIN3, NUMMAX3, URI3, SITANKA3, NOUKI3, NUMMIN4, NUMMAX4, URI4, SITANKA4, NOUKI4,
  NUMMIN5, NUMMAX5, URI5, SITANKA5, NOUKI5, NUMMIN6, NUMMAX6, URI6, SITANKA6, NOUKI6,
  NUMMIN7, NUMMAX7, URI7, SITANKA7, NOUKI7, STOK_V3, PRICE_BIKOU, MITUMORI_MES)
SELECT C, '標準部品', '1001',
  1, 9, 1200, 800, 3, 10, 49, 1100, 730, 5, 50, 99, 1000, 660, 7, 100, 9999, 900, 600, 10,
  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
  '0,0,0,0,0,0,0,0,0,0', '', 'お見積りの有効期限は発行日から30日間です。'
FROM L WHERE C <> 'X';

INSERT INTO QUARN_PRICE_RULE (CODE_PREFIX, SINANM, SIIRECD,
  NUMMIN1, NUMMAX1, URI1, SITANKA1, NOUKI1, NUMMIN2, NUMMAX2, URI2, SITANKA2, NOUKI2,
  NUMMIN3, NUMMAX3, URI3, SITANKA3, NOUKI3, NUMMIN4, NUMMAX4, URI4, SITANKA4, NOUKI4,
  NUMMIN5, NUMMAX5, URI5, SITANKA5, NOUKI5, NUMMIN6, NUMMAX6, URI6, SITANKA6, NOUKI6,
  NUMMIN7, NUMMAX7, URI7, SITANKA7, NOUKI7, STOK_V3, PRICE_BIKOU, MITUMORI_MES) VALUES
  ('SFJ', 'シャフト　ストレート', '1101',
   1, 9, 2480, 1650, 3, 10, 19, 2230, 1480, 4, 20, 49, 2010, 1340, 5, 50, 99, 1810, 1200, 7,
   100, 299, 1630, 1090, 10, 300, 999, 1470, 980, 12, 1000, 9999, 1320, 880, 15,
   '1,1,0,0,0,0,0,0,0,0', '数量301個以上は別途お見積りとなる場合があります。', 'お見積りの有効期限は発行日から30日間です。'),
  ('J8-', '追加工部品', '6999',
   1, 4, 5200, 3640, 7, 5, 9, 4680, 3280, 8, 10, 49, 4210, 2950, 10, 50, 9999, 3790, 2650, 14,
   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
   '0,0,0,0,0,0,0,0,0,0', '追加工部品の価格です。', 'お見積りの有効期限は発行日から30日間です。'),
  ('W9-', '追加工部品（Web）', '6999',
   1, 9, 6100, 4270, 8, 10, 9999, 5490, 3840, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
   '0,0,0,0,0,0,0,0,0,0', '', 'お見積りの有効期限は発行日から30日間です。');

INSERT INTO QUARN_PRICE_RULE (CODE_PREFIX, STATUS, ERRMES) VALUES
  ('NGX', '8', '製作範囲外のため価格を計算できません。');

-- Short codes and web parts.
INSERT INTO QUARN_NBK_CUSTOMER VALUES ('100003', 90);

INSERT INTO ORNIXDRAW (SEQ, KBN, GYOUMKBN, TOKUCD, SINACD, SINANM, SCATALOG, SIIRECD,
  NUMMIN1, NUMMAX1, URI1, SITANKA1, NOUKI1, NUMMIN2, NUMMAX2, URI2, SITANKA2, NOUKI2,
  NBK_URI1, NBK_SITANKA1, NBK_URI2, NBK_SITANKA2, NBK_FLG,
  TOUROKUDAY, KOUSINDAY, DELFLG, MUKOU, ERRKBN, SEND_TO_DRAW, USER_SINACD, USER_SINANM, DRAW_KIND, CST_CD,
  QUARNCD, BAITAI_KBN, KOUSINTIME) VALUES
  -- the live short code of a catalogue code, and a newer deleted one of the same code
  (1, '941', '8', '100001', 'J8-SFJ-26000001', 'シャフト　追加工', 'SFJ10-100-M5-KC5', '6999',
   1, 4, 5200, 3640, 7, 5, 9, 4680, 3280, 8, NULL, NULL, NULL, NULL, '0',
   '20260105', '20260105', '0', '0', '0', '1', 'U-001', '客先品名A', '2', '10000001', 'SFJ10-100-M5-KC5', '0',
   ostrel_sysdate(-30)),
  (2, '941', '8', '100001', 'J8-SFJ-26000002', 'シャフト　追加工', 'SFJ10-100-M5-KC5', '6999',
   1, 4, 5200, 3640, 7, 5, 9, 4680, 3280, 8, NULL, NULL, NULL, NULL, '0',
   '20260110', '20260110', '1', '0', '0', '1', 'U-002', '客先品名B', '2', '10000001', 'SFJ10-100-M5-KC5', '0',
   ostrel_sysdate(-2)),
  -- a design row (KBN '942') and a short-code row of the same code
  (3, '942', '8', '100001', 'SFJ12-80-M6', 'シャフト　ストレート', 'SFJ12-80-M6', '1101',
   1, 9, 2480, 1650, 3, 10, 19, 2230, 1480, 4, NULL, NULL, NULL, NULL, '0',
   '20260112', '20260112', '0', '0', '0', '0', NULL, NULL, '2', NULL, 'SFJ12-80-M6', '0', ostrel_sysdate(-5)),
  (4, '941', '8', '100001', 'SFJ12-80-M6', 'シャフト　ストレート（旧）', 'SFJ12-80-M6-OLD', '1101',
   1, 9, 2480, 1650, 3, 10, 19, 2230, 1480, 4, NULL, NULL, NULL, NULL, '0',
   '20260101', '20260101', '0', '0', '0', '0', NULL, NULL, '2', NULL, 'SFJ12-80-M6', '0', ostrel_sysdate(-20)),
  -- a customer with special prices
  (5, '941', '8', '100003', 'J8-PSFJ-26000004', '段付シャフト　追加工', 'PSFJ8-60-F10-KC3', '6999',
   1, 4, 5600, 3920, 7, 5, 9, 5040, 3530, 8, 5040, 3920, 4540, 3530, '1',
   '20260108', '20260108', '0', '0', '0', '1', NULL, NULL, '2', '10000003', 'PSFJ8-60-F10-KC3', '0',
   ostrel_sysdate(-10)),
  -- additional-machining parts registered on the web
  (6, '941', '8', '100001', 'W9-000101', 'シャフト　Web追加工', 'SFJ10-100-M5-WT1', '6999',
   1, 9, 6100, 4270, 8, 10, 9999, 5490, 3840, 10, NULL, NULL, NULL, NULL, '0',
   '20260114', '20260114', '0', '0', '0', '0', 'WU-101', 'Web品名101', '2', '10000001', 'SFJ10-100', '1',
   ostrel_sysdate(-1)),
  (7, '941', '8', '100001', 'W9-000111', 'シャフト　Web追加工', 'SFJ10-100-M5-WT2', '6999',
   1, 9, 6100, 4270, 8, 10, 9999, 5490, 3840, 10, NULL, NULL, NULL, NULL, '0',
   '20260104', '20260104', '0', '0', '0', '0', 'WU-111', 'Web品名111', '2', '10000001', 'SFJ10-100', '1',
   ostrel_sysdate(-11)),
  (8, '941', '8', '100001', 'W9-000113', 'シャフト　Web追加工', 'SFJ10-100-M5-WT3', '6999',
   1, 9, 6100, 4270, 8, 10, 9999, 5490, 3840, 10, NULL, NULL, NULL, NULL, '0',
   '20260102', '20260102', '0', '0', '0', '0', 'WU-113', 'Web品名113', '2', '10000001', 'SFJ10-100', '1',
   ostrel_sysdate(-13)),
  -- design codes of the additional-machining service (KBN '942') that the type-code check looks up
  (9, '942', '8', '100001', 'J8-PLH-26000009', '穴付きプレート　追加工', 'PLH-SS400-T10-A100-B50-D10', '6999',
   1, 9, 2480, 1650, 3, 10, 19, 2230, 1480, 4, NULL, NULL, NULL, NULL, '0',
   '20260115', '20260115', '0', '0', '0', '0', NULL, NULL, '2', NULL, 'PLH-SS400-T10-A100-B50-D10', '0',
   ostrel_sysdate(-1)),
  (10, '942', '8', '100001', 'W9-000120', '平板プレート　Web追加工', 'PLA-SS400-T10-A100-B50', '6999',
   1, 9, 2480, 1650, 3, 10, 19, 2230, 1480, 4, NULL, NULL, NULL, NULL, '0',
   '20260115', '20260115', '0', '0', '0', '0', NULL, NULL, '2', NULL, 'PLA-SS400-T10-A100-B50', '0',
   ostrel_sysdate(-1));

UPDATE OSTREL_SEQUENCE SET LAST_VALUE = 4 WHERE NAME = 'QUARN_DRAW_SEQ';

INSERT INTO TB_CABINET VALUES
  ('P000101', ostrel_sysdate(-1), 'W9-000101', 'SFJ10-100', '10000001', 'S101'),
  ('P000111', ostrel_sysdate(-11), 'W9-000111', 'SFJ10-100', '10000001', 'S111'),
  ('P000113', ostrel_sysdate(-13), 'W9-000113', 'SFJ10-100', '10000001', 'S113');

INSERT INTO TB_CABINET_DRAWATTRIBUTE VALUES
  ('S101', 'Webで登録した追加工（1日前）', 'WU-101', 'Web品名101', '検図 一', '設計 二', '製図 三', '株式会社見本機械', 'DP-101', 2),
  ('S111', 'Webで登録した追加工（11日前）', 'WU-111', 'Web品名111', '検図 一', '設計 二', '製図 三', '株式会社見本機械', 'DP-111', 5),
  ('S113', 'Webで登録した追加工（13日前）', 'WU-113', 'Web品名113', '検図 一', '設計 二', '製図 三', '株式会社見本機械', 'DP-113', 1);

-- A special-order estimate request of the first user, answered, with its history.
INSERT INTO QUARN_ER_LIST (UKE_NO, ERKANRI_KEY, QUENO, VER, QUARN_VER, STATUS, IRAI_DAY, ANS_DAY, REQANS_DAY,
  TIMELIMIT, IS_NOUKI, NOUKI, CST_CD, MC, TOKUCD, TOKUNM, BUSHO, YAKU, TANTOUCD, TANTOUNM, LOGINID, TEL, FAX,
  EMAIL, EMAIL2, BAITAI_KBN, SERVICEID, FAXFLG, DELFLG, BATFLG) VALUES
  ('2601-0001', 'K26010001', 'Q-0001', 0, '1.52', '2', ostrel_sysdate(-6), ostrel_sysdate(-4), ostrel_sysdate(1),
   '', '0', NULL, '10000001', '01', '100001', '株式会社見本機械', '設計部', '', '10000001', '見本 太郎',
   'zox-user', '03-1234-5678', '03-1234-5679', 'taro@example.com', NULL, 'C', 'QUARNW', '0', '0', '0');

INSERT INTO QUARN_ER_DETAIL (UKE_NO, SEQ, IRAI_MTD, SINACD, CATALOGCODE, SINANM, SIIRECD,
  R1_MIN, R1_MAX, R1_URI, R1_SIRE, R1_NOKI, R1_SDAY, R1_LIMIT, R1_MEMO, BIKOU, KRV_MEMO, DRAWNM, USER_PDF,
  DRAW_KIND, MUKOU, DRAW_ATTRIBUTE, DEF_RANGE_CNT, DELFLG) VALUES
  ('2601-0001', 1, '1', 'SFJ10-150-M5-SP', 'SFJ10-150-M5-SP', 'シャフト　特注', '1101',
   1, 10, 3980, 2650, 10, '', '', '', '特注の見積もりです。', '', 'drawing.pdf', '', '2', '0',
   '#1見本 太郎#1設計部#1', 1, '0');

UPDATE OSTREL_SEQUENCE SET LAST_VALUE = 1 WHERE NAME IN ('QUARN_ER_LIST_SEQ', 'QUARN_ER_DETAIL_SEQ');

INSERT INTO QUARN_ER_REV (UKE_NO, LOGINID, VER, REVISION, KOUSINDAY, KOUSINTIME) VALUES
  ('2601-0001', 'zox-user', 0, '新規見積依頼', '20260113', ostrel_sysdate(-6)),
  ('2601-0001', 'korvel', 0, '見積回答', '20260115', ostrel_sysdate(-4));

INSERT INTO ERBUHIN VALUES ('K26010001', 'SFJ10-150-M5-SP', 'SFJ10-150-M5-SP', '0');

-- Order history of the first customer.
INSERT INTO CHUMON20 VALUES
  ('022', '6', '100001', 'M0000101', '  PO-1001', 'SFJ10-100', 'SFJ10-100', 10, '20260105', '20260110', '1', '20260105101500', '110'),
  ('032', '6', '100001', 'M0000101', '  PO-1001', 'SFJ10-100', 'SFJ10-100', 10, '20260110', '20260110', '4', '20260110090000', '110'),
  ('022', '8', '100001', 'M0000102', 'PO-1002', 'J8-SFJ-26000001', 'SFJ10-100-M5-KC5', 3, '20260112', '20260119', '0', '20260112143000', '110');
INSERT INTO CHUMON21 VALUES
  ('022', '6', '100001', 'M0000090', 'PO-0990', 'SFJ8-50', 'SFJ8-50', 20, '20251201', '20251205', '4', '20251201100000', '110');

-- Recent orders, dated from the day the database is made, so that the history's preset (the
-- last 30 days) shows rows on a fresh installation: every state (受注 0/1/4, 取消 2/3, 出荷
-- 1/4) and kind (規格品, Mirv短 J8-/KELD-, Ornix W9-/ORNIX-, ?? of another business kind); an
-- order number with a double quote; rows the history leaves out (a "%" code, another slip
-- kind, another customer). D and S: order and ship day in days from today.
INSERT INTO CHUMON20 (KBN, GYOUMKBN, TOKUCD, MISNO, CHUNO, SINACD, SCATALOG, SURYO, MISDAY, KAKUTEINOUKI, UPDFLG,
  DAYTIME_IDX, DENKU)
SELECT KBN, GYOUMKBN, TOKUCD, MISNO, CHUNO, SINACD, SCATALOG, SURYO,
  replace(substr(ostrel_sysdate(D), 1, 10), '/', ''), replace(substr(ostrel_sysdate(S), 1, 10), '/', ''), UPDFLG,
  replace(replace(replace(ostrel_sysdate(D), '/', ''), ' ', ''), ':', ''), DENKU
FROM (SELECT column1 KBN, column2 GYOUMKBN, column3 TOKUCD, column4 MISNO, column5 CHUNO, column6 SINACD,
        column7 SCATALOG, column8 SURYO, column9 D, column10 S, column11 UPDFLG, column12 DENKU FROM (VALUES
  ('022', '6', '100001', 'M0000201', 'PO-2001', 'SFS-S45C-D20-L200', 'SFS-S45C-D20-L200', 5, -2, 3, '0', '110'),
  ('022', '8', '100001', 'M0000202', 'PO-2002', 'J8-SFJ-26000001', 'SFJ10-100-M5-KC5', 2, -3, 2, '1', '110'),
  ('022', '6', '100001', 'M0000203', 'PO-"A"-7', 'PLA-SS400-T6-A50-B40', 'PLA-SS400-T6-A50-B40', 12, -4, 1, '4', '110'),
  ('022', '6', '100001', 'M0000204', 'PO-2004', 'W9-SFJ10-100-M5-TPA5', 'SFJ10-100-M5', 1, -6, 1, '2', '110'),
  ('022', '8', '100001', 'M0000205', '  PO-2005', 'KELD-100045', 'PLH-A5052-T8-A60-B50', 4, -8, -1, '3', '110'),
  ('032', '6', '100001', 'M0000206', 'PO-2006', 'SFJ12-80-M6', 'SFJ12-80-M6', 30, -10, -6, '4', '110'),
  ('032', '6', '100001', 'M0000207', 'PO-2007', 'ORNIX-SFJ8-50-TPA3', 'SFJ8-50', 6, -12, -8, '1', '110'),
  ('022', '5', '100001', 'M0000208', 'PO-2008', 'BRL-SS400-T3-A40', 'BRL-SS400-T3-A40', 8, -14, -9, '0', '110'),
  ('022', '6', '100001', 'M0000209', 'PO-2009', '%NOTE', '%NOTE', 1, -5, 0, '0', '110'),
  ('022', '6', '100001', 'M0000210', 'PO-2010', 'SFJ10-100', 'SFJ10-100', 1, -5, 0, '0', '120'),
  ('022', '6', '100003', 'M0000301', 'NS-3001', 'SFJ10-150-M5', 'SFJ10-150-M5', 9, -3, 2, '0', '110')));
INSERT INTO CHUMON21 (KBN, GYOUMKBN, TOKUCD, MISNO, CHUNO, SINACD, SCATALOG, SURYO, MISDAY, KAKUTEINOUKI, UPDFLG,
  DAYTIME_IDX, DENKU)
SELECT KBN, GYOUMKBN, TOKUCD, MISNO, CHUNO, SINACD, SCATALOG, SURYO,
  replace(substr(ostrel_sysdate(D), 1, 10), '/', ''), replace(substr(ostrel_sysdate(S), 1, 10), '/', ''), UPDFLG,
  replace(replace(replace(ostrel_sysdate(D), '/', ''), ' ', ''), ':', ''), DENKU
FROM (SELECT column1 KBN, column2 GYOUMKBN, column3 TOKUCD, column4 MISNO, column5 CHUNO, column6 SINACD,
        column7 SCATALOG, column8 SURYO, column9 D, column10 S, column11 UPDFLG, column12 DENKU FROM (VALUES
  ('022', '6', '100001', 'M0000150', 'PO-1500', 'SFS-SUS304-D16-L150', 'SFS-SUS304-D16-L150', 10, -20, -15, '4', '110'),
  ('032', '6', '100001', 'M0000150', 'PO-1500', 'SFS-SUS304-D16-L150', 'SFS-SUS304-D16-L150', 10, -15, -15, '4', '110'),
  ('022', '8', '100001', 'M0000120', 'PO-1200', 'J8-SFJ-26000001', 'SFJ10-100-M5-KC5', 3, -60, -52, '1', '110'),
  ('022', '6', '100001', 'M0000110', 'PO-1100', 'PLL-A5052-T5-A30-B30', 'PLL-A5052-T5-A30-B30', 2, -100, -95, '2', '110'),
  ('032', '8', '100001', 'M0000100', 'PO-1000', 'W9-SFJ8-50-TPA3', 'SFJ8-50', 7, -200, -190, '1', '110'),
  ('022', '6', '100003', 'M0000302', 'NS-3002', 'SFJ10-150-M5', 'SFJ10-150-M5', 5, -25, -20, '0', '110')));
