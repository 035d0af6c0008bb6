import type { z } from 'zod'
import { backUp } from './storage-backup'

// Reading never fails: storage that is unavailable or a value that is not ours reads as absent.
export function readText(key: string): string | null {
  try {
    return localStorage.getItem(key)
  } catch {
    return null
  }
}

// A missing key, unparsable text or a value that fails the schema all give the fallback.
export function readStored<T>(key: string, schema: z.ZodType<T>, fallback: T): T {
  const text = readText(key)
  if (text === null) return fallback
  let value: unknown
  try {
    value = JSON.parse(text)
  } catch {
    return fallback
  }
  const result = schema.safeParse(value)
  return result.success ? result.data : fallback
}

// Writes are deliberately unguarded: a refused write (quota) reaches the caller before any state changes.
export function writeJson(key: string, value: unknown): void {
  writeText(key, JSON.stringify(value))
}

export function writeText(key: string, value: string): void {
  localStorage.setItem(key, value)
  backUp(key, value)
}

export function removeKey(key: string): void {
  localStorage.removeItem(key)
  backUp(key, null)
}
