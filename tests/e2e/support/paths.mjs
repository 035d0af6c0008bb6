// Where the built programs are, and fresh folders for a test's data.
import { mkdtempSync, rmSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join, resolve } from 'node:path'
import { fileURLToPath } from 'node:url'

export const repoRoot = resolve(fileURLToPath(new URL('../../..', import.meta.url)))
export const buildDir = resolve(repoRoot, process.env.BUILD_DIR ?? 'build-test')
export const identifier = 'com.brunmoltexar.kelvo'

/**
 * A new empty folder, removed by the returned cleanup. The removal retries: a program's web
 * processes may still be writing into the folder for a moment after its session closed.
 */
export function scratchFolder(name) {
  const path = mkdtempSync(join(tmpdir(), `kelvo-${name}-`))
  return { path, remove: () => rmSync(path, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 }) }
}
