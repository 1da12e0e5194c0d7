-- What PostgreSQL needs beside the tables of schema.sql, where SQLite does it its own way.

-- A deleted customer takes its actions and owned vehicles with it, a deleted vehicle its costs and
-- photo links (the triggers of schema.sql). Before the row goes: the row policies below find a
-- customer's actions and a vehicle's lines through the parent row, so once it is gone they would be
-- hidden from the delete.
CREATE FUNCTION garvex_delete_client() RETURNS trigger LANGUAGE plpgsql AS $body$
BEGIN
  DELETE FROM tactions WHERE idclient = OLD.idclient;
  DELETE FROM tvehicleskundor WHERE idclient = OLD.idclient;
  RETURN OLD;
END $body$;
CREATE TRIGGER tclients_delete BEFORE DELETE ON tclients FOR EACH ROW EXECUTE FUNCTION garvex_delete_client();
CREATE FUNCTION garvex_delete_vehicle() RETURNS trigger LANGUAGE plpgsql AS $body$
BEGIN
  DELETE FROM "tvo - frevo" WHERE idvo = OLD.idvo;
  DELETE FROM "tvo - liens images" WHERE idvo = OLD.idvo;
  RETURN OLD;
END $body$;
CREATE TRIGGER tvehicles_delete BEFORE DELETE ON tvehicles FOR EACH ROW EXECUTE FUNCTION garvex_delete_vehicle();

-- :NewID and :NewIDbis: a sequence per key column, never behind the column's largest value. The
-- lock, held to the end of the inserting transaction, keeps two web servers from both raising a
-- sequence behind rows the other has not committed yet.
CREATE FUNCTION garvex_next_id(tab text, col text) RETURNS bigint LANGUAGE plpgsql AS $body$
DECLARE
  seq text := 'garvex_id_' || md5(tab || '.' || col);
  top bigint;
  id bigint;
BEGIN
  PERFORM pg_advisory_xact_lock(hashtext(seq));
  EXECUTE format('CREATE SEQUENCE IF NOT EXISTS %I', seq);
  EXECUTE format('SELECT max(%I) FROM %I', col, tab) INTO top;
  EXECUTE format('SELECT last_value FROM %I', seq) INTO id;
  -- A key at the top of the range has no successor: refused in words, never out of range.
  IF top = 9223372036854775807 OR id = 9223372036854775807 THEN
    RAISE EXCEPTION 'Plus aucun nouveau numéro pour %.% : le plus grand numéro possible est déjà pris', tab, col
      USING ERRCODE = '22003';
  END IF;
  id := nextval(seq);
  IF id <= coalesce(top, 0) THEN
    id := top + 1;
    PERFORM setval(seq, id);
  END IF;
  RETURN id;
END $body$;
REVOKE ALL ON FUNCTION garvex_next_id(text, text) FROM PUBLIC;
REVOKE ALL ON FUNCTION garvex_delete_client() FROM PUBLIC;
REVOKE ALL ON FUNCTION garvex_delete_vehicle() FROM PUBLIC;

-- The client's statements run under one of these roles: garvex_client with accounts on (one
-- dealership's rows, as the server sealed it below), garvex_client_all without (every row). Both
-- hold the client's tables and nothing else. A database made by the superuser's step
-- (PostgresHardening.cpp) has them already.
DO $body$ BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'garvex_client') THEN
    CREATE ROLE garvex_client NOLOGIN;
  END IF;
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'garvex_client_all') THEN
    CREATE ROLE garvex_client_all NOLOGIN;
  END IF;
  IF NOT pg_has_role(current_user, 'garvex_client', 'MEMBER') THEN
    GRANT garvex_client TO CURRENT_USER;
  END IF;
  IF NOT pg_has_role(current_user, 'garvex_client_all', 'MEMBER') THEN
    GRANT garvex_client_all TO CURRENT_USER;
  END IF;
END $body$;
GRANT USAGE ON SCHEMA public TO garvex_client, garvex_client_all;
GRANT SELECT, INSERT, UPDATE, DELETE ON tvehicles, tclients, tactions, tvehicleskundor, "tvo - frevo",
  "tvo - liens images", listrubrics, listmodels, listversions TO garvex_client, garvex_client_all;

-- The client's replace(): PostgreSQL's, refused before it builds a text longer than the client
-- statement's limit (garvex.max_value_bytes), so that nested calls cannot ask for a gigabyte.
-- It runs as its owner: octet_length and current_setting are not on the client role's list.
CREATE FUNCTION garvex_replace(t text, f text, r text) RETURNS text LANGUAGE plpgsql STABLE SECURITY DEFINER
  SET search_path = pg_catalog, public AS $body$
DECLARE
  cap bigint := coalesce(nullif(current_setting('garvex.max_value_bytes', true), '')::bigint, 1000000);
  n bigint := 0;
BEGIN
  -- Counted only when the longest text the call could build is past the limit.
  IF octet_length(f) > 0 AND octet_length(r) > octet_length(f)
     AND octet_length(t) + octet_length(t) / octet_length(f) * (octet_length(r) - octet_length(f)) > cap THEN
    n := (octet_length(t) - octet_length(replace(t, f, ''))) / octet_length(f);
    IF octet_length(t) + n * (octet_length(r) - octet_length(f)) > cap THEN
      RAISE EXCEPTION 'text longer than %', cap USING ERRCODE = '22001';
    END IF;
  END IF;
  RETURN replace(t, f, r);
END $body$;
REVOKE ALL ON FUNCTION garvex_replace(text, text, text) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION garvex_replace(text, text, text) TO garvex_client, garvex_client_all;


-- Whose rows a statement of garvex_client reaches: the account the server gave for the transaction
-- (garvex_enter, before it takes the client's role), sealed with a secret the client's role cannot
-- read and bound to the session and the transaction. A setting the statement could change, or a
-- seal seen in another transaction, reaches nothing: the policies hold even where a setting can
-- be written. The account is dealership, user, sites and "1" for SUPERADMINS, \x1f apart.
CREATE TABLE garvex_secret (secret bytea NOT NULL);
INSERT INTO garvex_secret SELECT sha256(convert_to(gen_random_uuid()::text || gen_random_uuid()::text, 'UTF8'));
REVOKE ALL ON garvex_secret FROM PUBLIC;
CREATE FUNCTION garvex_seal(account text) RETURNS text LANGUAGE sql STABLE SECURITY DEFINER
  SET search_path = pg_catalog, public AS $body$
  SELECT encode(sha256(secret || convert_to(account || '/' || pg_backend_pid() || '/' ||
    extract(epoch FROM transaction_timestamp()), 'UTF8')), 'hex') FROM garvex_secret
$body$;
CREATE FUNCTION garvex_enter(account text) RETURNS void LANGUAGE sql VOLATILE SECURITY DEFINER
  SET search_path = pg_catalog, public AS $body$
  SELECT set_config('garvex.account', account, true), set_config('garvex.seal', garvex_seal(account), true)
$body$;
REVOKE ALL ON FUNCTION garvex_seal(text) FROM PUBLIC;
REVOKE ALL ON FUNCTION garvex_enter(text) FROM PUBLIC;
CREATE FUNCTION garvex_account() RETURNS text[] LANGUAGE sql STABLE SECURITY DEFINER
  SET search_path = pg_catalog, public AS $body$
  SELECT CASE WHEN current_setting('garvex.seal', true) = garvex_seal(current_setting('garvex.account', true))
    THEN string_to_array(current_setting('garvex.account', true), E'\x1f') END
$body$;
-- The dealership of the sealed account; NULL (nothing) without one.
CREATE FUNCTION garvex_dealership() RETURNS citext LANGUAGE sql STABLE SECURITY DEFINER
  SET search_path = pg_catalog, public AS $body$ SELECT nullif((garvex_account())[1], '')::citext $body$;
-- The codes of the other dealerships, whose reference lists the account does not reach.
CREATE FUNCTION garvex_other_dealerships() RETURNS SETOF citext LANGUAGE sql STABLE SECURITY DEFINER
  SET search_path = pg_catalog, public AS $body$
  SELECT concession FROM concessions
  WHERE concession IS NOT NULL AND concession IS DISTINCT FROM nullif((garvex_account())[1], '')::citext
$body$;
REVOKE ALL ON FUNCTION garvex_account(), garvex_dealership(), garvex_other_dealerships() FROM PUBLIC;
GRANT EXECUTE ON FUNCTION garvex_account(), garvex_dealership(), garvex_other_dealerships() TO garvex_client;

-- Each dealership its own rows, before and after a write (WITH CHECK is USING when not written):
-- customers and vehicles by their dealership, owned vehicles also through their customer, actions
-- through their customer, costs and photo links through their vehicle; a reference list's row of
-- another dealership's code neither read nor written; versions common to all ('..') read by all
-- and written by none. Each condition compares with a value found once per statement, so that the
-- dealership's indexes serve. Without accounts, garvex_client_all reaches every row.
ALTER TABLE tvehicles ENABLE ROW LEVEL SECURITY;
ALTER TABLE tclients ENABLE ROW LEVEL SECURITY;
ALTER TABLE tvehicleskundor ENABLE ROW LEVEL SECURITY;
ALTER TABLE tactions ENABLE ROW LEVEL SECURITY;
ALTER TABLE "tvo - frevo" ENABLE ROW LEVEL SECURITY;
ALTER TABLE "tvo - liens images" ENABLE ROW LEVEL SECURITY;
ALTER TABLE listrubrics ENABLE ROW LEVEL SECURITY;
ALTER TABLE listversions ENABLE ROW LEVEL SECURITY;
CREATE POLICY garvex_rows ON tvehicles TO garvex_client USING (concession = (SELECT garvex_dealership()));
CREATE POLICY garvex_rows ON tclients TO garvex_client USING (concession = (SELECT garvex_dealership()));
CREATE POLICY garvex_rows ON tvehicleskundor TO garvex_client
  USING (concession = (SELECT garvex_dealership())
         AND idclient IN (SELECT idclient FROM tclients WHERE concession = (SELECT garvex_dealership())));
CREATE POLICY garvex_rows ON tactions TO garvex_client
  USING (idclient IN (SELECT idclient FROM tclients WHERE concession = (SELECT garvex_dealership())));
CREATE POLICY garvex_rows ON "tvo - frevo" TO garvex_client
  USING (idvo IN (SELECT idvo FROM tvehicles WHERE concession = (SELECT garvex_dealership())));
CREATE POLICY garvex_rows ON "tvo - liens images" TO garvex_client
  USING (idvo IN (SELECT idvo FROM tvehicles WHERE concession = (SELECT garvex_dealership())));
CREATE POLICY garvex_rows ON listrubrics TO garvex_client
  USING (coalesce(rubricitem NOT IN (SELECT garvex_other_dealerships()), true));
CREATE POLICY garvex_read ON listversions FOR SELECT TO garvex_client
  USING (vconcession = '..' OR vconcession = (SELECT garvex_dealership()));
CREATE POLICY garvex_insert ON listversions FOR INSERT TO garvex_client
  WITH CHECK (vconcession = (SELECT garvex_dealership()));
CREATE POLICY garvex_update ON listversions FOR UPDATE TO garvex_client
  USING (vconcession = (SELECT garvex_dealership()));
CREATE POLICY garvex_delete ON listversions FOR DELETE TO garvex_client
  USING (vconcession = (SELECT garvex_dealership()));
CREATE POLICY garvex_all_rows ON tvehicles TO garvex_client_all USING (true);
CREATE POLICY garvex_all_rows ON tclients TO garvex_client_all USING (true);
CREATE POLICY garvex_all_rows ON tvehicleskundor TO garvex_client_all USING (true);
CREATE POLICY garvex_all_rows ON tactions TO garvex_client_all USING (true);
CREATE POLICY garvex_all_rows ON "tvo - frevo" TO garvex_client_all USING (true);
CREATE POLICY garvex_all_rows ON "tvo - liens images" TO garvex_client_all USING (true);
CREATE POLICY garvex_all_rows ON listrubrics TO garvex_client_all USING (true);
CREATE POLICY garvex_all_rows ON listversions TO garvex_client_all USING (true);

-- With accounts on, the desk's rights on a vehicle: written only within the user's reach (every
-- site "#", the vehicle's site named in UserSite, or the user as its owner) and not locked (a
-- delivery before the dealership's Opt_LimiteDateVerrouVNVO); deleted only by SUPERADMINS. Costs
-- and photo links are written as their vehicle is. NULL when the write is allowed, else the refusal's
-- SQLSTATE. Judged on the sealed account, and on the own dealership's lock date alone.
CREATE FUNCTION garvex_vehicle_refusal(site citext, owner citext, delivered date) RETURNS text
  LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, public AS $body$
  SELECT CASE
    WHEN a IS NULL THEN '42501'
    WHEN NOT coalesce(a[3] = '#' OR (coalesce(site, '') <> '' AND strpos(upper(a[3]), upper(site::text)) > 0)
                      OR owner = a[2]::citext, false) THEN 'GX001'
    WHEN delivered < (SELECT opt_limitedateverrouvnvo FROM optdates WHERE concession = a[1]::citext) THEN 'GX002'
  END FROM (SELECT garvex_account() AS a) s
$body$;
REVOKE ALL ON FUNCTION garvex_vehicle_refusal(citext, citext, date) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION garvex_vehicle_refusal(citext, citext, date) TO garvex_client;
-- Run as the client's role, which reads only its own dealership's vehicles: a line on a vehicle it
-- cannot see is left to the row policies.
CREATE FUNCTION garvex_vehicle_rights() RETURNS trigger LANGUAGE plpgsql AS $body$
DECLARE
  why text;
  v record;
BEGIN
  IF current_user <> 'garvex_client' THEN
    RETURN coalesce(NEW, OLD);
  END IF;
  IF TG_TABLE_NAME = 'tvehicles' THEN
    IF TG_OP = 'DELETE' AND (garvex_account())[4] IS DISTINCT FROM '1' THEN
      why := 'GX003';
    ELSE
      why := garvex_vehicle_refusal(OLD.site, OLD.idowner, OLD.datelivraison);
    END IF;
  ELSE
    FOR v IN SELECT site, idowner, datelivraison FROM tvehicles
             WHERE idvo = OLD.idvo AND TG_OP <> 'INSERT' OR idvo = NEW.idvo AND TG_OP <> 'DELETE' LOOP
      why := coalesce(why, garvex_vehicle_refusal(v.site, v.idowner, v.datelivraison));
    END LOOP;
  END IF;
  IF why IS NOT NULL THEN
    RAISE EXCEPTION 'écriture refusée sur ce véhicule' USING ERRCODE = why;
  END IF;
  RETURN coalesce(NEW, OLD);
END $body$;
REVOKE ALL ON FUNCTION garvex_vehicle_rights() FROM PUBLIC;
CREATE TRIGGER tvehicles_check BEFORE UPDATE OR DELETE ON tvehicles
  FOR EACH ROW EXECUTE FUNCTION garvex_vehicle_rights();
CREATE TRIGGER frevo_check BEFORE INSERT OR UPDATE OR DELETE ON "tvo - frevo"
  FOR EACH ROW EXECUTE FUNCTION garvex_vehicle_rights();
CREATE TRIGGER images_check BEFORE INSERT OR UPDATE OR DELETE ON "tvo - liens images"
  FOR EACH ROW EXECUTE FUNCTION garvex_vehicle_rights();
