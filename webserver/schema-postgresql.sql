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

-- The client's statements run under this role: the client's tables and nothing else.
DO $body$ BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'garvex_client') THEN
    CREATE ROLE garvex_client NOLOGIN;
  END IF;
  IF NOT pg_has_role(current_user, 'garvex_client', 'MEMBER') THEN
    GRANT garvex_client TO CURRENT_USER;
  END IF;
END $body$;
GRANT USAGE ON SCHEMA public TO garvex_client;
GRANT SELECT, INSERT, UPDATE, DELETE ON tvehicles, tclients, tactions, tvehicleskundor, "tvo - frevo",
  "tvo - liens images", listrubrics, listmodels, listversions TO garvex_client;

-- The client's replace(): PostgreSQL's, refused before it builds a text longer than the client
-- statement's limit (garvex.max_value_bytes), so that nested calls cannot ask for a gigabyte.
CREATE FUNCTION garvex_replace(t text, f text, r text) RETURNS text LANGUAGE plpgsql STABLE AS $body$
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
GRANT EXECUTE ON FUNCTION garvex_replace(text, text, text) TO garvex_client;

-- set_config('role', ...) would let a statement leave the client's role for the server's own:
-- nobody here needs the function (the server uses SET). Only a superuser may take it away.
DO $body$ BEGIN
  IF (SELECT rolsuper FROM pg_roles WHERE rolname = current_user) THEN
    REVOKE EXECUTE ON FUNCTION set_config(text, text, boolean) FROM PUBLIC;
  END IF;
END $body$;

-- Each dealership its own rows: with garvex.dealership set (accounts on, set by the web server for
-- each statement of the client) the client's role reads and writes that dealership's rows alone;
-- unset, every row (a single dealership without accounts). Customers and vehicles by their
-- dealership, actions through their customer, costs and photo links through their vehicle;
-- versions common to all ('..') are read by all and changed by none.
CREATE FUNCTION garvex_dealership() RETURNS text LANGUAGE sql STABLE
  AS $body$ SELECT coalesce(current_setting('garvex.dealership', true), '') $body$;
GRANT EXECUTE ON FUNCTION garvex_dealership() TO garvex_client;
ALTER TABLE tvehicles ENABLE ROW LEVEL SECURITY;
ALTER TABLE tclients ENABLE ROW LEVEL SECURITY;
ALTER TABLE tvehicleskundor ENABLE ROW LEVEL SECURITY;
ALTER TABLE tactions ENABLE ROW LEVEL SECURITY;
ALTER TABLE "tvo - frevo" ENABLE ROW LEVEL SECURITY;
ALTER TABLE "tvo - liens images" ENABLE ROW LEVEL SECURITY;
ALTER TABLE listversions ENABLE ROW LEVEL SECURITY;
CREATE POLICY garvex_rows ON tvehicles TO garvex_client
  USING (garvex_dealership() = '' OR concession = garvex_dealership());
CREATE POLICY garvex_rows ON tclients TO garvex_client
  USING (garvex_dealership() = '' OR concession = garvex_dealership());
CREATE POLICY garvex_rows ON tvehicleskundor TO garvex_client
  USING (garvex_dealership() = '' OR concession = garvex_dealership());
CREATE POLICY garvex_rows ON tactions TO garvex_client
  USING (garvex_dealership() = '' OR idclient IN (SELECT idclient FROM tclients WHERE concession = garvex_dealership()));
CREATE POLICY garvex_rows ON "tvo - frevo" TO garvex_client
  USING (garvex_dealership() = '' OR idvo IN (SELECT idvo FROM tvehicles WHERE concession = garvex_dealership()));
CREATE POLICY garvex_rows ON "tvo - liens images" TO garvex_client
  USING (garvex_dealership() = '' OR idvo IN (SELECT idvo FROM tvehicles WHERE concession = garvex_dealership()));
CREATE POLICY garvex_rows ON listversions TO garvex_client
  USING (garvex_dealership() = '' OR vconcession = garvex_dealership() OR vconcession = '..')
  WITH CHECK (garvex_dealership() = '' OR vconcession = garvex_dealership());
