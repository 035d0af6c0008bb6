import { z } from 'zod'

function validOnly<T extends z.ZodType>(item: T, value: unknown): z.output<T>[] {
  const result = item.safeParse(value)
  return result.success ? [result.data] : []
}

// A stored list keeps its valid elements; one bad element does not cost the rest.
export function listOf<T extends z.ZodType>(item: T) {
  return z.array(z.unknown()).transform((items) => items.flatMap((value) => validOnly(item, value)))
}

const plainObject = z.custom<Record<string, unknown>>(
  (value) => typeof value === 'object' && value !== null && !Array.isArray(value),
)

// A stored map keeps its valid entries. Object.fromEntries defines own properties, so a key
// such as "__proto__" stays an ordinary entry.
export function mapOf<T extends z.ZodType>(entry: T) {
  return plainObject.transform(
    (record) =>
      Object.fromEntries(
        Object.entries(record).flatMap(([key, value]) => validOnly(entry, value).map((valid) => [key, valid])),
      ) as Record<string, z.output<T>>,
  )
}
