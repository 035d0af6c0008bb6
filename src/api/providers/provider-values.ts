import { z } from 'zod'

/** A member that providers send as a number or as text; anything else reads as missing. */
export const ScalarMember = z.union([z.string(), z.number()]).optional().catch(undefined)
/** A member that should be text; anything else reads as missing. */
export const TextMember = z.string().optional().catch(undefined)
/** An identifier the record cannot do without. */
export const IdMember = z.union([z.string().min(1), z.number()])

/** A name that shows: text with at least one character that is not white space. */
export const VisibleName = z.string().refine((text) => text.trim() !== '')

export type Scalar = string | number | undefined

/** Numbers as ECMAScript writes them; text unchanged; missing stays missing. */
export function textForm(value: Scalar): string | undefined {
  return value === undefined ? undefined : String(value)
}

/** ECMAScript Number(): blanks around are ignored, empty text is 0, other text NaN. */
export function wholeTextNumber(value: Scalar): number {
  return Number(value)
}

export function nonEmpty(value: string | undefined): string | undefined {
  return value === undefined || value === '' ? undefined : value
}

/** Unix seconds from a number or the leading integer of a text; only positive finite values count. */
export function parseAddedAt(value: Scalar): number | undefined {
  if (value === undefined) return undefined
  const seconds = typeof value === 'number' ? value : Number.parseInt(value, 10)
  return Number.isFinite(seconds) && seconds > 0 ? seconds : undefined
}

/** A rating from a number or the leading decimal number of a text; only finite values count. */
export function parseRating(value: Scalar): number | undefined {
  if (value === undefined) return undefined
  const rating = typeof value === 'number' ? value : Number.parseFloat(value)
  return Number.isFinite(rating) ? rating : undefined
}

export const NOT_JSON_MESSAGE = 'The provider sent a reply that is not JSON.'
export const NOT_A_LIST_MESSAGE = 'The provider sent an unexpected reply where a list was expected.'
export const LOGIN_REFUSED_MESSAGE =
  'The provider refused the login: check the user name and password, and whether the account has expired.'

export function parseJsonReply(text: string): unknown {
  try {
    return JSON.parse(text)
  } catch {
    throw new Error(NOT_JSON_MESSAGE)
  }
}

/** Drops members whose value is undefined, so records hold only what they carry. */
export function compact<T extends object>(record: T): T {
  for (const key of Object.keys(record) as (keyof T)[]) {
    if (record[key] === undefined) delete record[key]
  }
  return record
}
