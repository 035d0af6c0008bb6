/** The dated entries, newest first (equal dates keep their order), at most `limit` of them. */
export function newestFirst<T extends { addedAt?: number }>(entries: readonly T[], limit = 20): T[] {
  return entries
    .filter((entry) => typeof entry.addedAt === 'number')
    .sort((a, b) => (b.addedAt as number) - (a.addedAt as number))
    .slice(0, limit)
}
