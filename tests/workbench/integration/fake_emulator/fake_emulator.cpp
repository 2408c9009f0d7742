// An empty program that starts and exits at once with status zero.
int main(){}
