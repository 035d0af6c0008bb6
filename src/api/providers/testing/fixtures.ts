import { readFileSync } from 'node:fs'
import { dirname, resolve } from 'node:path'
import { fileURLToPath } from 'node:url'

/** The real third-party files kept beside the repository. */
export const REAL_FIXTURES_DIR =
  process.env.KELVO_FIXTURES_DIR ?? resolve(dirname(fileURLToPath(import.meta.url)), '../../../../tests/fixtures/real')

export function readRealFixture(relativePath: string): string {
  return readFileSync(resolve(REAL_FIXTURES_DIR, relativePath), 'utf8')
}
